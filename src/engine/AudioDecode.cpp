/*
 * Decodes a whole mono or stereo sound file into 16-bit samples with libsndfile, and fails on an
 * empty or overlong one.
 */
#include <sndfile.h>

#include "engine/AudioPlayer.h"

namespace engine {

bool AudioPlayer::Decode(const std::filesystem::path& file, AudioClip& clip) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound)
        return false;
    bool ok =
        info.channels >= 1 && info.channels <= 2 && info.frames > 0 && info.frames < (1LL << 28);
    if (ok) {
        clip.channels = info.channels;
        clip.sampleRate = info.samplerate;
        clip.samples.resize(static_cast<size_t>(info.frames) * info.channels);
        sf_count_t read = sf_readf_short(sound, clip.samples.data(), info.frames);
        // Fewer frames may arrive than the header promised, so the clip shrinks to those really
        // read.
        clip.samples.resize(static_cast<size_t>(read) * info.channels);
        ok = read > 0;
    }
    sf_close(sound);
    return ok;
}

}  // namespace engine
