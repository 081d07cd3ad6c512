#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

// Conversions of stored or parsed values to 32-bit integers.
class ConversionExtensionMethods {
public:
    // The value as a 32-bit integer: a JSON integer, a number (rounded half to even), a boolean, or
    // a text holding a decimal integer (surrounding blanks allowed); none when it is anything else
    // or out of range.
    static std::optional<int> TryConvertToInt(const nlohmann::json& value);
    static std::optional<int> TryConvertToInt(std::string_view text);

    // As TryConvertToInt, but 0 with the error logged when the value does not convert.
    static int SafeConvertToInt(const nlohmann::json& value);
    static int SafeConvertToInt(std::string_view text);
};
