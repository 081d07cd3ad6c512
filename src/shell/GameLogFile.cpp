/*
 * Appends time-stamped lines to the log and flushes each one, so that a crash of the game loses
 * none already written. The running size in _bytes, taken from the file at opening, decides when
 * OpenFresh sets the full file aside.
 */
#include "shell/GameLogFile.h"

#include <cstdlib>

#include "model/DateTime.h"
#include "model/DebugHelper.h"

// A relative XDG_STATE_HOME, such as "state", is passed over. With HOME unset or empty too, the
// folder lies under the current directory.
std::filesystem::path GameLogFile::DefaultFolder() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome != nullptr && stateHome[0] == '/')
        return std::filesystem::path(stateHome) / "quoxle";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && home[0] != '\0' ? home : ".") / ".local" /
           "state" / "quoxle";
}

GameLogFile::GameLogFile(const std::filesystem::path& folder) : _path(folder / FILE_NAME) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // This overwrites any error from creating the folder. A missing file also gives an error and
    // counts as 0 bytes; a folder that cannot be used leaves _out unopened, and Write then returns
    // early.
    const std::uintmax_t size = std::filesystem::file_size(_path, error);
    if (!error && size >= MAX_BYTES) {
        OpenFresh();
        return;
    }
    _bytes = error ? 0 : size;
    _out.open(_path, std::ios::app | std::ios::binary);
}

void GameLogFile::OpenFresh() {
    _out.close();
    std::error_code ignored;
    std::filesystem::rename(_path, _path.string() + ".1", ignored);
    _out.open(_path, std::ios::trunc | std::ios::binary);
    _bytes = 0;
}

void GameLogFile::Write(LogLevelEnum level, const std::string& message) {
    const std::lock_guard<std::mutex> guard(_mutex);
    if (!_out)
        return;
    const std::string line =
        DateTime::Now().ToIso8601() + " " + DebugHelper::LevelPrefix(level) + message + "\n";
    // Tested before writing: at 1,048,500 bytes a line of 76 still fits exactly, while one of 77
    // goes to a fresh file.
    if (_bytes + line.size() > MAX_BYTES)
        OpenFresh();
    _out << line;
    _out.flush();
    _bytes += line.size();
}
