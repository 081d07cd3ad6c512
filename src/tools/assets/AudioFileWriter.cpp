/*
 * Encodes a buffer of float samples to a sound file through libsndfile, creating the parent
 * directories first and choosing the format from the path's extension.
 */
#include "tools/assets/AudioFileWriter.h"

#include <sndfile.h>

#include <filesystem>
#include <stdexcept>

#include "tools/assets/Synthesizer.h"

namespace assets {

void AudioFileWriter::Write(const std::string& path, const std::vector<float>& samples) {
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    SF_INFO info{};
    info.samplerate = Synthesizer::SAMPLE_RATE;
    info.channels = 1;
    // The match is exact: any other extension, ".OGG" included, gets 16-bit WAV.
    bool ogg = p.extension() == ".ogg";
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // The encoder quality has to be set before the first samples are written.
    if (ogg) {
        double quality = 0.5;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    sf_count_t written =
        sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closed before the count is checked, so the handle is released on the error path too.
    sf_close(file);
    if (written != static_cast<sf_count_t>(samples.size())) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace assets
