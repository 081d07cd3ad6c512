/*
 * Reverses a text and lays a repeating shift over it, or takes both off again. Both directions get
 * their amounts from Shift, so the two ends need matching constants.
 */
#include "model/AnswerScrambler.h"

#include <algorithm>
#include <stdexcept>

#include "model/Utf16Text.h"

// A period of zero would divide by zero in Shift, and a negative offset would turn into a huge
// unsigned number there.
AnswerScrambler::AnswerScrambler(int offset, int period) : _offset(offset), _period(period) {
    if (period <= 0 || offset < 0) {
        throw std::invalid_argument("scramble period must be positive and offset not negative");
    }
}

// With offset 3 and period 7 the shifts run 3, 4, 5, 6, 0, 1, 2 and repeat.
int AnswerScrambler::Shift(std::size_t position) const {
    return static_cast<int>((position + static_cast<std::size_t>(_offset)) %
                            static_cast<std::size_t>(_period));
}

// With offset 3 and period 7, "cab" is reversed to "bac" and raised by 3, 4 and 5 to "eeh".
std::string AnswerScrambler::Scramble(std::string_view utf8) const {
    // The usual answer is ASCII, where a byte is a code unit: the result is written straight
    // into one buffer of its final size, a raised unit of 0x80 or more taking two bytes.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const std::size_t n = utf8.size();
        // This pass must use the same shifts as the writing pass, or the writes would not fit the
        // buffer. A '~' (0x7E) raised by 3 is 0x81 and takes two bytes, C2 81.
        std::size_t size = n;
        int shift = Shift(0);
        for (std::size_t i = 0; i < n; ++i) {
            size += static_cast<unsigned char>(utf8[n - 1 - i]) + shift >= 0x80 ? 1 : 0;
            shift = shift + 1 == _period ? 0 : shift + 1;
        }
        std::string out(size, '\0');
        char* write = out.data();
        shift = Shift(0);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned unit =
                static_cast<unsigned char>(utf8[n - 1 - i]) + static_cast<unsigned>(shift);
            if (unit < 0x80) {
                *write++ = static_cast<char>(unit);
            } else {
                *write++ = static_cast<char>(0xC0 | (unit >> 6));
                *write++ = static_cast<char>(0x80 | (unit & 0x3F));
            }
            shift = shift + 1 == _period ? 0 : shift + 1;
        }
        return out;
    }
    std::u16string units = Utf16Text::FromUtf8(utf8);
    std::reverse(units.begin(), units.end());
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(units[i] + Shift(i));
    }
    return Utf16Text::ToUtf8(units, Utf16Text::LoneSurrogates::Keep);
}

std::string AnswerScrambler::Unscramble(std::string_view utf8) const {
    std::u16string units = Utf16Text::FromUtf8(utf8);
    // The shifts belong to positions in the reversed text, so they come off before the text is
    // turned back.
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(units[i] - Shift(i));
    }
    std::reverse(units.begin(), units.end());
    return Utf16Text::ToUtf8(units);
}
