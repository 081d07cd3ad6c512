/*
 * Converts colours between hex text and float channels, and blends them.
 */
#include "engine/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int ChannelByte(float value) {
    // Clamping comes first, so a tweened 1.2 gives 255; 0.5 gives 127.5, rounded to 128.
    return static_cast<int>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    // Alpha stays 255 unless the text has a fourth pair: seven characters run the loop three
    // times, nine run it four times. "80" becomes 8 * 16 + 0 = 128.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int high = HexDigit(text[1 + i * 2]);
        int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = high * 16 + low;
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::ToHex() const {
    // Exactly '#', six digits and the terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", ChannelByte(r), ChannelByte(g),
                  ChannelByte(b));
    return buffer;
}

// t is not clamped, so an overshooting t gives channels beyond both ends.
Color Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

}  // namespace engine
