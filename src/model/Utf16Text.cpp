/*
 * Converts text between UTF-8 bytes and UTF-16 code units, one code point at a time. FromUtf8 lets
 * DecodeUtf8 check each sequence and report how many bytes to skip, then splits large code points
 * into surrogate pairs; ToUtf8 joins the pairs again and hands each code point to AppendUtf8. Bad
 * input never stops a conversion.
 */
#include "model/Utf16Text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// The code point starting at text[i] and its length; a malformed sequence is one byte of U+FFFD.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length;
    char32_t code;
    // The smallest code point that needs this length. It rejects overlong forms: C0 80 decodes to
    // 0, which is below 0x80, so it is not accepted as a NUL.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    // Checked before the loop so that it cannot read past the end. Skipping one byte at a time, E2
    // 82 at the end of a text becomes two U+FFFD.
    if (i + length > text.size())
        return {kReplacement, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return {kReplacement, 1};
        code = code << 6 | (next & 0x3F);
    }
    // A surrogate written on its own in three bytes stands for that code unit: the scrambling of
    // a pair reverses its halves, and the service writes each half this way.
    if (code < minimum || code > 0x10FFFF)
        return {kReplacement, 1};
    return {code, length};
}

}  // namespace

void Utf16Text::AppendUtf8(std::string& out, char32_t code) {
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

std::u16string Utf16Text::FromUtf8(std::string_view utf8) {
    std::u16string units;
    // Enough for any input, as no sequence yields more units than it has bytes: four bytes give
    // two units.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto [code, length] = DecodeUtf8(utf8, i);
        i += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D and the lower ten bits 0x200
            // give DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

std::string Utf16Text::ToUtf8(std::u16string_view units, LoneSurrogates lone) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            // The reverse of the split in FromUtf8: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The extra step of i skips the low half, which would otherwise be written
            // again as a lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (lone == LoneSurrogates::Replace &&
                   (IsHighSurrogate(code) || IsLowSurrogate(code))) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}
