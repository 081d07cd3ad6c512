// The browser edition decodes without libsndfile, which reads Ogg Vorbis only together with FLAC
// and Opus: effects (PCM WAV) with SDL, music (Ogg Vorbis) with libvorbisfile.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "engine/AudioPlayer.h"

namespace engine {
namespace {

// Keeps stereo 16-bit audio under 1 GiB (2^28 frames x 4 bytes), so its byte count fits the int
// that ov_read takes.
constexpr long kMaxFrames = 1L << 28;

bool DecodeVorbis(const std::filesystem::path& file, AudioClip& clip) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0)
        return false;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    bool ok = info != nullptr && info->channels >= 1 && info->channels <= 2 && frames > 0 &&
              frames < kMaxFrames;
    if (ok) {
        clip.channels = info->channels;
        clip.sampleRate = static_cast<int>(info->rate);
        clip.samples.resize(static_cast<size_t>(frames) * info->channels);
        size_t filled = 0;
        const size_t bytes = clip.samples.size() * sizeof(short);
        char* out = reinterpret_cast<char*>(clip.samples.data());
        int section = 0;
        // One ov_read call returns only part of the stream, so it is repeated until the buffer is
        // full. Zero (the end) or a negative value (an error) stops it, and what was decoded so
        // far is kept.
        while (filled < bytes) {
            const long read =
                ov_read(&vorbis, out + filled, static_cast<int>(bytes - filled), 0, 2, 1, &section);
            if (read <= 0)
                break;
            filled += static_cast<size_t>(read);
        }
        clip.samples.resize(filled / sizeof(short));
        ok = filled > 0;
    }
    ov_clear(&vorbis);
    return ok;
}

// Accepts only 16-bit little-endian PCM, mono or stereo, with at least one whole frame, because
// the bytes are copied without conversion.
bool DecodeWav(const std::filesystem::path& file, AudioClip& clip) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &data, &length) == nullptr)
        return false;
    const bool ok = spec.format == AUDIO_S16LSB && spec.channels >= 1 && spec.channels <= 2 &&
                    length >= sizeof(short) * spec.channels;
    if (ok) {
        clip.channels = spec.channels;
        clip.sampleRate = spec.freq;
        // Rounds down to whole samples: 7 bytes give 3 samples, and the copy below takes 6 bytes.
        clip.samples.resize(length / sizeof(short));
        std::memcpy(clip.samples.data(), data, clip.samples.size() * sizeof(short));
    }
    SDL_FreeWAV(data);
    return ok;
}

}  // namespace

// The extension alone picks the decoder, and the comparison is case-sensitive: everything but
// ".ogg" is read as WAV.
bool AudioPlayer::Decode(const std::filesystem::path& file, AudioClip& clip) {
    return file.extension() == ".ogg" ? DecodeVorbis(file, clip) : DecodeWav(file, clip);
}

}  // namespace engine
