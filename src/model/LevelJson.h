#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Typed reads of the keys of a level object, shared by the level kinds. Integers may come as JSON
// numbers or as texts holding a decimal number. Every failure is a ModelError naming the key.
namespace LevelJson {

// Throws "dict null" for a null value and a ModelError for anything else that is not an object.
void RequireObject(const nlohmann::json& dict);

int RequiredInt(const nlohmann::json& dict, const char* key);
std::optional<int> OptionalInt(const nlohmann::json& dict, const char* key);
// A 16-bit integer (the matrix sizes).
int RequiredShort(const nlohmann::json& dict, const char* key);
std::string RequiredString(const nlohmann::json& dict, const char* key);
std::optional<std::string> OptionalString(const nlohmann::json& dict, const char* key);
float RequiredFloat(const nlohmann::json& dict, const char* key);
// A JSON boolean, or the text True or False in any case.
std::optional<bool> OptionalBool(const nlohmann::json& dict, const char* key);

}  // namespace LevelJson
