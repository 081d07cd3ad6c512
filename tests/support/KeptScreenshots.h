#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quoxle_test {

// A flow's pictures go with its temporary folder unless QUOXLE_SCREENSHOT_DIR names a folder to
// keep them in (to look at them, or for the README). Copies `picture` there under `prefix` +
// its own name; does nothing when the variable is unset.
inline void KeepScreenshot(const std::filesystem::path& picture, const std::string& prefix = "") {
    const char* keep = std::getenv("QUOXLE_SCREENSHOT_DIR");
    if (keep == nullptr || *keep == '\0')
        return;
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(picture,
                               std::filesystem::path(keep) /
                                   (prefix + picture.filename().string()),
                               std::filesystem::copy_options::overwrite_existing);
}

// Every PNG directly in `folder`, kept as KeepScreenshot says.
inline void KeepScreenshots(const std::filesystem::path& folder, const std::string& prefix = "") {
    if (!std::getenv("QUOXLE_SCREENSHOT_DIR"))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            KeepScreenshot(entry.path(), prefix);
    }
}

}  // namespace quoxle_test
