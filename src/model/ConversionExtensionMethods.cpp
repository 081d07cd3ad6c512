/*
 * Turns JSON values and texts into int, working in 64-bit or double values so that the range can
 * be tested before narrowing. The JSON overload of TryConvertToInt picks a branch by the value's
 * stored type and hands strings to the text overload. The SafeConvertToInt pair turns a refusal
 * into a logged error and 0, so a caller that must tell a real 0 from a failure needs
 * TryConvertToInt.
 */
#include "model/ConversionExtensionMethods.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/DebugHelper.h"

namespace {
constexpr std::int64_t kMin = std::numeric_limits<int>::min();
constexpr std::int64_t kMax = std::numeric_limits<int>::max();

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
}  // namespace

std::optional<int> ConversionExtensionMethods::TryConvertToInt(std::string_view text) {
    text = Trim(text);
    // from_chars accepts no plus sign, so one is dropped here: "+5" gives 5. The minus test keeps
    // "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "12a"; the range test refuses 2147483648, which
    // fits the 64-bit value but not an int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < kMin ||
        value > kMax) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> ConversionExtensionMethods::TryConvertToInt(const nlohmann::json& value) {
    // Must come before the is_number_integer test, which is also true for unsigned values: there
    // 18446744073709551615 would turn into -1 and pass.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(kMax) ? std::nullopt
                                                    : std::optional<int>(static_cast<int>(v));
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v < kMin || v > kMax ? std::nullopt : std::optional<int>(static_cast<int>(v));
    }
    if (value.is_number_float()) {
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
        // rounding, so 2147483647.4 is accepted as 2147483647.
        const double rounded = std::nearbyint(value.get<double>());
        if (!std::isfinite(rounded) || rounded < static_cast<double>(kMin) ||
            rounded > static_cast<double>(kMax)) {
            return std::nullopt;
        }
        return static_cast<int>(rounded);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        return TryConvertToInt(std::string_view(value.get_ref<const std::string&>()));
    }
    return std::nullopt;
}

int ConversionExtensionMethods::SafeConvertToInt(const nlohmann::json& value) {
    if (auto converted = TryConvertToInt(value)) {
        return *converted;
    }
    DebugHelper::LogError("SafeConvertToInt: cannot convert " + value.dump() + " to an integer");
    return 0;
}

int ConversionExtensionMethods::SafeConvertToInt(std::string_view text) {
    if (auto converted = TryConvertToInt(text)) {
        return *converted;
    }
    DebugHelper::LogError("SafeConvertToInt: cannot convert \"" + std::string(text) +
                          "\" to an integer");
    return 0;
}
