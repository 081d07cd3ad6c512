#pragma once

#include <string>
#include <vector>

namespace assets {

// Writes mono 44.1 kHz samples: 16-bit PCM for a ".wav" path, Ogg Vorbis for ".ogg".
class AudioFileWriter {
public:
    // Throws std::runtime_error naming the file when it cannot be written.
    static void Write(const std::string& path, const std::vector<float>& samples);
};

}  // namespace assets
