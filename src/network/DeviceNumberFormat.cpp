/*
 * Formats numbers with std::to_chars, which ignores the locale and writes '.', then swaps in the
 * separator the caller passes. Callers can thus look up DecimalSeparator once and reuse it.
 */
#include "network/DeviceNumberFormat.h"

#include <charconv>
#include <locale>
#include <stdexcept>

namespace {

std::string WithSeparator(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.')
            c = separator;
    }
    return text;
}

}  // namespace

char DeviceNumberFormat::DecimalSeparator() {
    try {
        // The empty name selects the user's environment locale; the constructor throws
        // runtime_error when the system does not know it.
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
        return '.';
    }
}

std::string DeviceNumberFormat::FormatFixed(double value, int decimals, char separator) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return WithSeparator(std::string(buffer, result.ptr), separator);
}

std::string DeviceNumberFormat::FormatShortest(float value, char separator) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return WithSeparator(std::string(buffer, result.ptr), separator);
}
