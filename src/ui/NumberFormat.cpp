/*
 * Turns floats into text, either in the shortest form or with a fixed number of decimals read from
 * a pattern of zeros.
 */
#include "ui/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/DebugHelper.h"

namespace {

// The number of decimals of a format "0", "0.0", "0.00"...; -1 for any other.
int DecimalsOf(const std::string& format) {
    if (format == "0")
        return 0;
    // The length check also rejects "0." with no decimals after it.
    if (format.size() < 3 || format.compare(0, 2, "0.") != 0)
        return -1;
    for (size_t i = 2; i < format.size(); ++i) {
        if (format[i] != '0')
            return -1;
    }
    return static_cast<int>(format.size() - 2);
}

}  // namespace

std::string NumberFormat::Shortest(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(text, result.ptr);
}

std::string NumberFormat::Format(float value, const std::string& format) {
    int decimals = DecimalsOf(format);
    if (decimals < 0) {
        DebugHelper::LogWarning("Unknown number format '" + format + "'");
        return Shortest(value);
    }
    double factor = std::pow(10.0, decimals);
    // Rounding happens before printing because printf would turn 0.25 into "0.2", while this gives
    // "0.3".
    double rounded = std::round(static_cast<double>(value) * factor) / factor;
    // With one decimal, -0.04 rounds to negative zero, which compares equal to 0.
    if (rounded == 0)
        rounded = 0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}
