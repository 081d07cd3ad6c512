/*
 * Parses a configuration document and reads typed values from it, falling back to the caller's
 * default instead of throwing when a key is missing or its value does not fit.
 */
#include "network/RemoteConfigValues.h"

#include <limits>

std::optional<RemoteConfigValues> RemoteConfigValues::Parse(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the test below catches it along with arrays and plain values.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    return RemoteConfigValues(std::move(document));
}

int RemoteConfigValues::GetInt(const std::string& key, int defaultValue) const {
    const auto found = _object.find(key);
    if (found == _object.end() || !found->is_number_integer())
        return defaultValue;
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a long long would
    // turn into -1 and pass the range test. Here it gives the default, as does 3000000000, which
    // exceeds 2147483647.
    if (found->is_number_unsigned()) {
        const auto value = found->get<unsigned long long>();
        return value <= static_cast<unsigned long long>(kMax) ? static_cast<int>(value)
                                                              : defaultValue;
    }
    const auto value = found->get<long long>();
    return value >= kMin && value <= kMax ? static_cast<int>(value) : defaultValue;
}

std::string RemoteConfigValues::GetString(const std::string& key,
                                          const std::string& defaultValue) const {
    const auto found = _object.find(key);
    if (found == _object.end() || !found->is_string())
        return defaultValue;
    return found->get<std::string>();
}
