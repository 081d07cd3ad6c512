#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8 and UTF-16 code units, for the scrambling of the level service's
// answers, which works on code units. Reading, a surrogate written alone in three bytes is taken
// as that unit and bytes that are not UTF-8 become U+FFFD. Writing, a lone surrogate becomes
// U+FFFD, or is written alone in three bytes where the reader must get that very unit back (a
// scrambled text, whose reversal splits surrogate pairs).
class Utf16Text {
public:
    enum class LoneSurrogates { Replace, Keep };

    static std::u16string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view units,
                              LoneSurrogates lone = LoneSurrogates::Replace);
    // Appends one code point (or a lone surrogate unit) as UTF-8.
    static void AppendUtf8(std::string& out, char32_t code);
};
