/*
 * Scrambles a text by reversing its UTF-16 code units and adding to each a shift that cycles with
 * its position; Unscramble subtracts the same shifts and reverses back. Both work on UTF-8 at the
 * edges and on code units in between, through the two converters here. Unscramble must be given
 * the same offset and period as Scramble.
 */
#include "server/Scrambler.h"

#include <algorithm>
#include <stdexcept>

namespace server {
namespace {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A stray continuation byte such as 0x80 also falls to length 4, and the test of the lead
        // bits below refuses it.
        std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool valid = i + length <= text.size() && (length < 4 || lead >> 3 == 0x1E);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Only one byte is given up, so reading resumes at the next: E2 41 becomes U+FFFD and "A".
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += length;
        // U+1F600 leaves 0xF600, which splits into D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string Utf16ToUtf8(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        const bool high = code >= 0xD800 && code < 0xDC00;
        // A surrogate without its partner is written as three bytes of its own. Shifting and
        // reversing produce such units, and Utf8ToUtf16 reads them back unchanged.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

// Shift divides by the period and casts both values to unsigned, so zero and negative values must
// stop here.
Scrambler::Scrambler(int offset, int period) : _offset(offset), _period(period) {
    if (period <= 0 || offset < 0) {
        throw std::invalid_argument("scramble period must be positive and offset not negative");
    }
}

// With offset 3 and period 7, positions 0 to 4 give 3, 4, 5, 6, 0.
int Scrambler::Shift(std::size_t position) const {
    return static_cast<int>((position + static_cast<std::size_t>(_offset)) %
                            static_cast<std::size_t>(_period));
}

std::string Scrambler::Scramble(std::string_view utf8) const {
    // The usual answer is ASCII, where a byte is a code unit: no conversion needed.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out;
        // The extra eighth is room for characters shifted past 0x7F, which take two bytes: '~'
        // (126) plus 3 is 129.
        out.reserve(utf8.size() + utf8.size() / 8);
        // Keeps the running value of Shift without a division per byte. With offset 3 and period
        // 7, "Hi!" becomes "$mM".
        int shift = Shift(0);
        for (auto c = utf8.rbegin(); c != utf8.rend(); ++c) {
            AppendUtf8(out, static_cast<char32_t>(*c) + static_cast<char32_t>(shift));
            shift = shift + 1 == _period ? 0 : shift + 1;
        }
        return out;
    }
    std::u16string units = Utf8ToUtf16(utf8);
    std::reverse(units.begin(), units.end());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The cast wraps at 16 bits, and the subtraction in Unscramble wraps back: FFFF plus 3 is
        // 0002, and 0002 minus 3 is FFFF.
        units[i] = static_cast<char16_t>(units[i] + Shift(i));
    }
    return Utf16ToUtf8(units);
}

std::string Scrambler::Unscramble(std::string_view utf8) const {
    std::u16string units = Utf8ToUtf16(utf8);
    // Shifts come off before the reversal because they were counted along the reversed text.
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(units[i] - Shift(i));
    }
    std::reverse(units.begin(), units.end());
    return Utf16ToUtf8(units);
}

}  // namespace server
