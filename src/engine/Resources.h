#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Resources are found by path relative to one resource root ("Levels/World1/1",
// "Atlases/UI.json", "Sounds/Poc.wav"). Paths that climb out of the root are refused.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& GetRoot();
    // The file of a resource path; none for a path that is absolute or leaves the root.
    static std::optional<std::filesystem::path> FileOf(std::string_view relativePath);
    static bool Exists(std::string_view relativePath);
    // The whole text of a resource; none when it does not exist or cannot be read.
    static std::optional<std::string> LoadText(std::string_view relativePath);
    // The file suffix of the resolution in use for pictures and fonts: "" or "_Scale2".
    static void SetScaleSuffix(std::string suffix);
    static const std::string& GetScaleSuffix();
    static void Reset();

private:
    static std::filesystem::path& Root();
    static std::string& Suffix();
};

}  // namespace engine
