/*
 * Checks how addresses, raw request lines and form bodies are taken apart, calling the parsers
 * directly without a server. Refused input gives a result that tests false, so the tests assert on
 * it before they look inside.
 */
#include "server/RequestTarget.h"

#include <gtest/gtest.h>

namespace server {
namespace {

// Parameter returns a pointer that is null for an absent name, so it may be dereferenced only for
// names known to be present. One trailing slash adds no segment.
TEST(RequestTargetTest, SplitsDecodedSegmentsAndQuery) {
    const auto target = RequestTarget::Parse("/level/my/%5B12,40%5D/2/1?t=3.5&p=QX&v=351");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->segments, (std::vector<std::string>{"level", "my", "[12,40]", "2", "1"}));
    EXPECT_EQ(*target->Parameter("t"), "3.5");
    EXPECT_EQ(*target->Parameter("v"), "351");
    EXPECT_EQ(target->Parameter("x"), nullptr);
    EXPECT_EQ(RequestTarget::Parse("/ping/")->segments, std::vector<std::string>{"ping"});
    EXPECT_TRUE(RequestTarget::Parse("/")->segments.empty());
    EXPECT_EQ(RequestTarget::PathOf("/a/b?c=d"), "/a/b");
}

// An encoded slash is refused rather than decoded, since it would blur where a segment ends. A
// repeated parameter is refused because readers could disagree on which value counts.
TEST(RequestTargetTest, RefusesWhatCouldSmuggleAnything) {
    for (const char* bad : {"", "level", "http://host/level", "/a//b", "/a/%2Fb", "/a%00", "/a%0a",
                            "/a%zz", "/a%4", "/a?v=1&v=2", "/a?x=%zz"}) {
        EXPECT_FALSE(RequestTarget::Parse(bad)) << bad;
    }
}

// The path ends at a question mark, a space, a line break or the end of the bytes, so neither
// query nor headers get into the result.
TEST(RequestTargetTest, RequestLineOfRefusedBytesIsReadOnlyAsFarAsItGoes) {
    const std::pair<const char*, const char*> lines[] = {
        {"GET /a/b?c=d HTTP/1.1\r\nHost: x\r\n", "GET /a/b"},
        {"GET /a/b\nHost: x\nX-Big: b b\n", "GET /a/b"},
        {"GET /a/b HTTP/1.1\nHost: x\n", "GET /a/b"},
        {"POST /level\rHost: x", "POST /level"},
        {"GET /cut-off-befo", "GET /cut-off-befo"},
        {"M-SEARCH * HTTP/1.1\r\n", "M-SEARCH *"},
    };
    for (const auto& [bytes, logged] : lines) {
        const auto line = RequestLineOf(bytes);
        ASSERT_TRUE(line) << bytes;
        EXPECT_EQ(std::string(line->verb) + " " + std::string(line->path), logged) << bytes;
    }
    // Exactly one space must follow the verb, and "GET ?a" fails because its path is empty.
    for (const char* notALine : {"GET\t/a HTTP/1.1\r\n", "\r\nGET /a HTTP/1.1\r\n", " /a", "GET",
                                 "GET\r\n /a", "G{T /a HTTP/1.1", "GET  /a HTTP/1.1", "GET ?a"}) {
        EXPECT_FALSE(RequestLineOf(notALine)) << notALine;
    }
}

TEST(FormDataTest, DecodesFieldsAndRefusesAmbiguity) {
    const auto form = FormData::Parse("json=%7B%22a%22%3A1%7D&userName=Zo%C3%A9+B&empty=&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ(*form->Field("json"), "{\"a\":1}");
    EXPECT_EQ(*form->Field("userName"), "Zoé B");
    EXPECT_EQ(*form->Field("empty"), "");
    EXPECT_EQ(*form->Field("flag"), "");
    // An empty body is a valid form without fields; noticing a missing field is left to the
    // caller.
    EXPECT_TRUE(FormData::Parse(""));
    // Control characters are the field's own check: a level's JSON may be indented.
    EXPECT_EQ(*FormData::Parse("json=%7B%0D%0A%7D")->Field("json"), "{\r\n}");
    // Seventeen different names, so the rule against repeats is not what refuses them.
    std::string many;
    for (int i = 0; i < 17; ++i) {
        many += "f" + std::to_string(i) + "=1&";
    }
    for (const std::string& bad :
         {std::string("a=1&a=2"), std::string("a=%"), many}) {
        EXPECT_FALSE(FormData::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace server
