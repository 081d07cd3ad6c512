#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "model/DebugHelper.h"

// The game's log where a player finds it: $XDG_STATE_HOME/quoxle/quoxle.log (by default
// ~/.local/state/quoxle/quoxle.log), every line of the run with its time. It never grows past
// MAX_BYTES: the full file becomes quoxle.log.1 (the one before is dropped) and a new one starts.
class GameLogFile {
public:
    static constexpr const char* FILE_NAME = "quoxle.log";
    static constexpr std::uintmax_t MAX_BYTES = 1024 * 1024;

    static std::filesystem::path DefaultFolder();

    // Opens (or starts) the file in folder; nothing is written when that cannot be made.
    explicit GameLogFile(const std::filesystem::path& folder);

    void Write(LogLevelEnum level, const std::string& message);
    const std::filesystem::path& Path() const { return _path; }

private:
    void OpenFresh();

    std::filesystem::path _path;
    std::ofstream _out;
    std::uintmax_t _bytes = 0;
    std::mutex _mutex;
};
