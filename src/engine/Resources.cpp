/*
 * Maps relative resource paths to files below one process-wide root and reads them whole. FileOf
 * holds the path check; Exists and LoadText both go through it, so a refused path looks the same
 * to callers as an absent file. The scale suffix is only stored here and FileOf does not add it.
 */
#include "engine/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

std::filesystem::path& Resources::Root() {
    // Built at the first call, so static initialisers elsewhere can already use it.
    static std::filesystem::path root = ".";
    return root;
}

void Resources::SetRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

const std::filesystem::path& Resources::GetRoot() {
    return Root();
}

std::string& Resources::Suffix() {
    static std::string suffix;
    return suffix;
}

void Resources::SetScaleSuffix(std::string suffix) {
    Suffix() = std::move(suffix);
}

const std::string& Resources::GetScaleSuffix() {
    return Suffix();
}

void Resources::Reset() {
    Root() = ".";
    Suffix().clear();
}

std::optional<std::filesystem::path> Resources::FileOf(std::string_view relativePath) {
    std::filesystem::path relative(relativePath);
    if (relativePath.empty() || relative.is_absolute() || relative.has_root_name()) {
        return std::nullopt;
    }
    // Normalising folds inner steps first: "a/../b" becomes "b" and passes, "a/../../b" becomes
    // "../b" and is refused.
    for (const auto& part : relative.lexically_normal()) {
        if (part == "..")
            return std::nullopt;
    }
    return Root() / relative;
}

bool Resources::Exists(std::string_view relativePath) {
    auto file = FileOf(relativePath);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

std::optional<std::string> Resources::LoadText(std::string_view relativePath) {
    if (!Exists(relativePath))
        return std::nullopt;
    std::ifstream in(*FileOf(relativePath), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on text, not on in, so it yields an empty string rather than
    // none.
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

}  // namespace engine
