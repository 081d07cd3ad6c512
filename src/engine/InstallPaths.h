#pragma once

#include <filesystem>

namespace engine {

// Where an installed program finds the game's built resources. Looked up from the running
// executable, so a build tree, an installed tree under any prefix and a package unpacked into
// any folder all work, from whatever the current folder is.
class InstallPaths {
public:
    // The data folder as installed beside a program in PREFIX/bin: PREFIX/share/quoxle/assets.
    static constexpr const char* INSTALLED_ASSETS = "../share/quoxle/assets";

    // The folder of the running executable; empty when it cannot be found.
    static std::filesystem::path ExecutableFolder();

    // "assets" beside the executable, else the installed data folder, else `fallback` (the
    // build tree's resources).
    static std::filesystem::path AssetsFolder(const std::filesystem::path& fallback);
};

}  // namespace engine
