/*
 * Checks the text form of colours against a small table.
 */
#include "content/ColorExtensionMethods.h"

#include <gtest/gtest.h>

TEST(ColorExtensionMethodsTest, ToHexClampsRoundsHalfToEvenAndDropsAlpha) {
    // 0.5 * 255 is 127.5, which rounds to the even 128, hex 80; 2.0 and -1.0 clamp to FF and 00.
    struct Case {
        engine::Color color;
        const char* hex;
    } cases[] = {
        {engine::Color::FromBytes(0, 150, 184), "#0096B8"},
        {{1.0f, 0.5f, 0.0f, 1.0f}, "#FF8000"},
        {{2.0f, -1.0f, 0.2f, 0.0f}, "#FF0033"},
        {{0.0f, 0.0f, 0.0f, 0.5f}, "#000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorExtensionMethods::ToHex(c.color), c.hex);
}
