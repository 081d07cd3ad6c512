/*
 * Reads single keys of a level object and turns each failure into a ModelError that names the key.
 * The Required functions go through Require, which throws when the key is absent, while the
 * Optional ones use Find and return nullopt. Both then share the same conversions, so a key that
 * is present with the wrong kind of value throws either way. RequireObject should come first, as
 * the lookups expect an object.
 */
#include "model/LevelJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/ConversionExtensionMethods.h"
#include "model/ModelError.h"

namespace LevelJson {
namespace {

// The pointer refers into the dictionary and lasts only as long as that element does. A key
// holding JSON null counts as present, so it later fails as a wrong kind, not as missing.
const nlohmann::json* Find(const nlohmann::json& dict, const char* key) {
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : &*it;
}

const nlohmann::json& Require(const nlohmann::json& dict, const char* key) {
    const nlohmann::json* value = Find(dict, key);
    if (value == nullptr) {
        throw ModelError(std::string("level: the key \"") + key + "\" is missing");
    }
    return *value;
}

// Never returns, which lets the converters end with a call to it. The replace handler matters
// because dump would otherwise throw its own exception on invalid UTF-8, hiding the key's name.
[[noreturn]] void Wrong(const char* key, const char* kind, const nlohmann::json& value) {
    throw ModelError(std::string("level: the key \"") + key + "\" must be " + kind + ", not " +
                     value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int ToInt(const char* key, const nlohmann::json& value) {
    // Booleans are not integers here, whatever the general conversion allows.
    if (value.is_number() || value.is_string()) {
        if (auto converted = ConversionExtensionMethods::TryConvertToInt(value)) {
            return *converted;
        }
    }
    Wrong(key, "an integer", value);
}

std::string ToString(const char* key, const nlohmann::json& value) {
    if (!value.is_string()) {
        Wrong(key, "a text", value);
    }
    return value.get<std::string>();
}

}  // namespace

void RequireObject(const nlohmann::json& dict) {
    if (dict.is_null()) {
        throw ModelError("dict null");
    }
    if (!dict.is_object()) {
        throw ModelError("level: a level must be a JSON object");
    }
}

int RequiredInt(const nlohmann::json& dict, const char* key) {
    return ToInt(key, Require(dict, key));
}

std::optional<int> OptionalInt(const nlohmann::json& dict, const char* key) {
    const nlohmann::json* value = Find(dict, key);
    return value == nullptr ? std::nullopt : std::optional<int>(ToInt(key, *value));
}

// Returns an int but accepts only -32768 to 32767, so 40000 is refused even though it fits an int.
int RequiredShort(const nlohmann::json& dict, const char* key) {
    const int value = RequiredInt(dict, key);
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        Wrong(key, "a 16-bit integer", Require(dict, key));
    }
    return value;
}

std::string RequiredString(const nlohmann::json& dict, const char* key) {
    return ToString(key, Require(dict, key));
}

std::optional<std::string> OptionalString(const nlohmann::json& dict, const char* key) {
    const nlohmann::json* value = Find(dict, key);
    return value == nullptr ? std::nullopt : std::optional<std::string>(ToString(key, *value));
}

float RequiredFloat(const nlohmann::json& dict, const char* key) {
    const nlohmann::json& value = Require(dict, key);
    if (value.is_number()) {
        return value.get<float>();
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        float parsed = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be consumed, so "1.5x" is refused, and the finite test rejects "inf"
        // and "nan", which from_chars can parse.
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(parsed)) {
            return parsed;
        }
    }
    Wrong(key, "a number", value);
}

std::optional<bool> OptionalBool(const nlohmann::json& dict, const char* key) {
    const nlohmann::json* value = Find(dict, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        for (char& c : text) {
            // The cast is needed because tolower is undefined for negative char values other than
            // EOF.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (text == "true") {
            return true;
        }
        if (text == "false") {
            return false;
        }
    }
    // Numbers end up here too: 1 and 0 are not taken as booleans.
    Wrong(key, "true or false", *value);
}

}  // namespace LevelJson
