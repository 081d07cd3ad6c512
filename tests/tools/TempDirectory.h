#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDirectory {
public:
    TempDirectory()
        : _path(std::filesystem::temp_directory_path() /
                ("quoxle-levels-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(_path);
    }
    ~TempDirectory() { std::filesystem::remove_all(_path); }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string Path(const std::string& name) const { return (_path / name).string(); }

    // Writes the text to the file (creating its folders) and returns the file's path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = _path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    std::filesystem::path _path;
};
