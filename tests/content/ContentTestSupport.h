/*
 * Gives the content tests their asset folders, whole-file reading and writing, a temporary folder
 * and a record of log messages. TempDir and LogCapture undo their effect in the destructor, so
 * they suit local variables and fixture members.
 */
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/DebugHelper.h"

namespace content_test {

inline std::filesystem::path BuiltAssets() {
    return QUOXLE_ASSETS_BUILD_DIR;
}
inline std::filesystem::path SourceAssets() {
    // Read when the test runs, so QUOXLE_SOURCE_DIR must be set in the environment.
    return std::filesystem::path(std::getenv("QUOXLE_SOURCE_DIR")) / "assets";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same number may have left behind.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Collects what DebugHelper writes while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so the object must stay where it was built.
        // Captures that overlap must end in reverse order, or the wrong sink is restored.
        _previous = DebugHelper::SetSink([this](LogLevelEnum level, const std::string& message) {
            lines.push_back({level, message});
        });
    }
    ~LogCapture() { DebugHelper::SetSink(_previous); }
    bool Contains(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.second.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::pair<LogLevelEnum, std::string>> lines;

private:
    DebugHelper::Sink _previous;
};

}  // namespace content_test
