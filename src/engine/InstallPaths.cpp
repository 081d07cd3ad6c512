/*
 * Finds the assets by resolving Linux's /proc/self/exe link and testing folders relative to it.
 * Failures are reported through error codes rather than exceptions, and lead to the fallback.
 */
#include "engine/InstallPaths.h"

namespace engine {

std::filesystem::path InstallPaths::ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path InstallPaths::AssetsFolder(const std::filesystem::path& fallback) {
    const std::filesystem::path folder = ExecutableFolder();
    if (folder.empty())
        return fallback;
    std::error_code error;
    for (const std::filesystem::path& candidate : {folder / "assets", folder / INSTALLED_ASSETS}) {
        // Normalising turns "/usr/bin/../share" into "/usr/share".
        if (std::filesystem::is_directory(candidate, error))
            return candidate.lexically_normal();
    }
    return fallback;
}

}  // namespace engine
