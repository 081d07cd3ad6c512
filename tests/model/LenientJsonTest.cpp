/*
 * Checks a JSON parser that forgives trailing commas and missing commas between array items, and
 * refuses other errors with a LenientJsonError that tells the line and column. Accepted texts must
 * give the same value as nlohmann's strict parser makes of the corrected text.
 */
#include "model/LenientJson.h"

#include <gtest/gtest.h>

namespace {

TEST(LenientJson, AcceptsTrailingCommasAndMissingArrayCommas) {
    // The last two numbers are the largest unsigned and the smallest signed 64-bit integers, which
    // must keep their exact value.
    const struct {
        const char* text;
        const char* expected;  // strict JSON of the same value
    } cases[] = {
        {R"({"a":1,})", R"({"a":1})"},
        {R"([1,2,])", "[1,2]"},
        {R"([{"a":1} {"b":2}])", R"([{"a":1},{"b":2}])"},
        {"[1 2\n3]", "[1,2,3]"},
        {R"([ "x" "y", ])", R"(["x","y"])"},
        {R"({"s":"\u00e9\ud83d\ude00\n","n":-0.5e1,"t":true,"f":false,"z":null})",
         R"({"s":"é😀\n","n":-5.0,"t":true,"f":false,"z":null})"},
        {"  {}  ", "{}"},
        {"18446744073709551615", "18446744073709551615"},
        {"-9223372036854775808", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LenientJson::Parse(c.text), nlohmann::json::parse(c.expected)) << c.text;
    }
}

TEST(LenientJson, RejectsEverythingElseWithItsPosition) {
    // Lines and columns count from 1. An unfinished string is reported one past its end, so "abc
    // without its closing quote fails at column 5. Unlike array items, object members still need
    // their comma.
    const struct {
        const char* text;
        int line;
        int column;
    } cases[] = {
        {"", 1, 1},
        {"{\"a\" 1}", 1, 6},
        {"[1,,2]", 1, 4},
        {"{,}", 1, 2},
        {"{\"a\":1 \"b\":2}", 1, 8},
        {"[1]\n x", 2, 2},
        {"\"abc", 1, 5},
        {"[01]", 1, 3},
        {"tru", 1, 1},
        {"\"\\x\"", 1, 3},
        {"\"\\ud800\"", 1, 8},
        {"1e999", 1, 1},
        {"\"\xff\"", 1, 2},
        {"[\n\n  -]", 3, 4},
    };
    for (const auto& c : cases) {
        try {
            LenientJson::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LenientJsonError& e) {
            EXPECT_EQ(e.Line, c.line) << c.text << " -> " << e.what();
            EXPECT_EQ(e.Column, c.column) << c.text << " -> " << e.what();
        }
    }
}

TEST(LenientJson, DeepNestingIsAnErrorNotACrash) {
    // The brackets are never closed, so this is an error anyway; what counts is that it arrives as
    // an exception. Exactly MAX_DEPTH levels must still parse.
    const std::string deep(100000, '[');
    EXPECT_THROW(LenientJson::Parse(deep), LenientJsonError);
    const std::string ok =
        std::string(LenientJson::MAX_DEPTH, '[') + std::string(LenientJson::MAX_DEPTH, ']');
    EXPECT_NO_THROW(LenientJson::Parse(ok));
}

}  // namespace
