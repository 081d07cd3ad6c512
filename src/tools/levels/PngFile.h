#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA pictures as PNG files.
class PngFile {
public:
    // rgba holds width * height pixels of four bytes, top row first. Throws std::runtime_error
    // when the file cannot be written.
    static void Write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
};
