/*
 * Runs the protocol field parsers and the display name check over tables of inputs. Accepted texts
 * are compared with their exact result, refused ones must come back empty or false, and a failure
 * prints the text at fault. The tests share no state.
 */
#include "server/ProtocolFields.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(ProtocolFieldsTest, Ratings) {
    const struct {
        const char* text;
        // Empty where the text must be refused, which keeps the 0.0 expected for "0" distinct from
        // a refusal.
        std::optional<double> value;
    } cases[] = {
        {"3.50", 3.5}, {"3,50", 3.5}, {"0", 0.0}, {"5", 5.0},    {"5.00", 5.0}, {"4.8", 4.8},
        {"5.01", {}},  {"6", {}},     {"-1", {}}, {"", {}},      {".5", {}},    {"3.", {}},
        {"3.5.0", {}}, {"nan", {}},   {"10", {}}, {"3,5e1", {}}, {" 3", {}},    {"3.1234567", {}},
    };
    for (const auto& c : cases) {
        const auto value = ParseRating(c.text);
        // A mismatch ends the test here, because the comparison below dereferences both optionals
        // after testing only one.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.text;
        }
    }
}

TEST(ProtocolFieldsTest, IntegersPlayerIdsAndLevelLists) {
    EXPECT_EQ(ParseInteger("42", 1, 100), 42);
    for (const char* bad : {"", "0", "101", "+4", "-4", "4a", " 4", "1234567890"}) {
        EXPECT_FALSE(ParseInteger(bad, 1, 100)) << bad;
    }
    EXPECT_EQ(ParsePlayerId("1234567890123456789"), "1234567890123456789");
    for (const char* bad : {"", "12345678901234567890", "12a", "1 2", "-1"}) {
        EXPECT_FALSE(ParsePlayerId(bad)) << bad;
    }
    EXPECT_EQ(ParseLevelNumberList("[12,40,7]", 10), (std::vector<int>{12, 40, 7}));
    EXPECT_EQ(ParseLevelNumberList("[]", 10), std::vector<int>{});
    for (const char* bad : {"12,40", "[12,]", "[,12]", "[12 ,40]", "[0]", "[1,2,3]", "["}) {
        EXPECT_FALSE(ParseLevelNumberList(bad, 2)) << bad;
    }
}

TEST(ProtocolFieldsTest, SolutionsInTheMoveTextForm) {
    const auto solution = ParseSolution("R0U2T0Da", 20);
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->Serialize(), "R0U2T0DA");
    for (const char* bad : {"", "R", "R0U", "X0", "RB", "T1", "r0", "d1", "R-"}) {
        EXPECT_FALSE(ParseSolution(bad, 20)) << bad;
    }
    // The limit counts moves, not characters: R0R0 is two moves and fits a limit of 2, R0R0R0 is
    // three and does not.
    EXPECT_TRUE(ParseSolution("R0R0", 2));
    EXPECT_FALSE(ParseSolution("R0R0R0", 2));
}

TEST(ProtocolFieldsTest, DisplayNames) {
    EXPECT_TRUE(IsValidDisplayName("User123", 100));
    EXPECT_TRUE(IsValidDisplayName("Zoé 😀", 100));
    // In order: empty, one over the limit, a line break, a byte UTF-8 never uses, an overlong
    // form, an encoded surrogate and a cut-off sequence.
    for (const std::string& bad :
         {std::string(), std::string(101, 'a'), std::string("a\nb"), std::string("\xff"),
          std::string("\xc0\xaf"), std::string("\xed\xa0\x80"), std::string("\xe2\x82")}) {
        EXPECT_FALSE(IsValidDisplayName(bad, 100)) << bad;
    }
}

}  // namespace
}  // namespace server
