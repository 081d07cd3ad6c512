#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The values of one remote configuration document, a JSON object, with typed reads: a missing key
// or a value of another type (an integer out of range included) gives the default.
class RemoteConfigValues {
public:
    RemoteConfigValues() = default;

    // Nothing when the text is not a JSON object.
    static std::optional<RemoteConfigValues> Parse(std::string_view text);

    int GetInt(const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

private:
    explicit RemoteConfigValues(nlohmann::json object) : _object(std::move(object)) {}

    nlohmann::json _object = nlohmann::json::object();
};
