#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8 and UTF-16 code units. Reading, a surrogate written alone in three
// bytes is taken as that unit and bytes that are not UTF-8 become U+FFFD; writing, a lone
// surrogate becomes U+FFFD. Both accept any input, and what they write is always valid.
class Utf16Text {
public:
    static std::u16string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view units);
};
