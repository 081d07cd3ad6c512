#pragma once

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

// Decoded PCM samples of an audio file.
struct AudioClip {
    std::vector<short> samples;  // interleaved 16-bit
    int channels = 0;
    int sampleRate = 0;
};

// Sound on OpenAL: one looping music track with volume and pitch, and any number of
// overlapping one-shot effects with a volume factor. Clips are audio resources named
// "Sounds/<name>.wav" (effects) and "Music/<name>.ogg" (music), decoded with libsndfile (in the
// browser, see AudioDecodeWeb.cpp).
// Without an audio device (or when asked to be silent) it keeps its whole state but makes no
// sound. A missing clip is logged once and not played.
//
// Opening the device and decoding a track take tens of milliseconds, so both run on worker
// threads: the device opens while the game starts (the first call that needs it waits for the
// rest), and a track not heard before starts sounding at the first Update after its decode.
class AudioPlayer {
public:
    // Silent players open OpenAL's null output, or none.
    explicit AudioPlayer(bool silent);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    static bool Decode(const std::filesystem::path& file, AudioClip& clip);

    bool HasDevice() const {
        WaitForDevice();
        return _context != nullptr;
    }
    // Once a frame: starts the music whose decode has finished.
    void Update();
    // True while a track asked for is still being decoded.
    bool IsMusicLoading() const { return !_musicLoads.empty(); }
    // The track is heard now (made to play on a silent player): decoded and not suspended.
    bool IsMusicSounding() const;

    // Decodes an effect ahead of its first use; false when the clip does not exist.
    bool PreloadEffect(const std::string& name);
    void PlayEffect(const std::string& name, float volume);
    void StopAllEffects();
    // Effects sounding now: with a device they end in real time as their clips run out.
    int GetPlayingEffectCount() const;
    // Effects started since the player was made, whether or not they still sound.
    int GetStartedEffectCount() const { return _startedEffects; }

    // Starts the track in a loop, replacing the music playing.
    void PlayMusic(const std::string& name);
    void StopMusic();
    // Silences everything while the application is in the background: effects stop, the
    // music pauses where it is; Resume carries the music on.
    void Suspend();
    void Resume();
    bool IsSuspended() const { return _suspended; }
    // The track playing; empty when none.
    const std::string& GetMusic() const { return _music; }
    void SetMusicPitch(float pitch);
    float GetMusicPitch() const { return _musicPitch; }
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return _musicVolume; }
    void SetEffectsVolume(float volume);
    float GetEffectsVolume() const { return _effectsVolume; }

private:
    struct MusicLoad {
        std::string name;
        std::string resourcePath;
        std::future<std::optional<AudioClip>> clip;
    };

    void OpenDevice();
    // Every use of the device starts here.
    void WaitForDevice() const;
    // The OpenAL buffer of a clip (0 when silent); false when the clip cannot be read.
    bool Buffer(const std::string& resourcePath, unsigned& buffer);
    // Keeps a decoded clip as the buffer of its resource.
    unsigned Keep(const std::string& resourcePath, const AudioClip& clip);
    void StartMusic(unsigned buffer);
    void ApplyMusicSettings();

    mutable std::future<void> _opening;
    // The device's warning, logged by the main thread once the device is open.
    mutable std::string _openingWarning;
    std::vector<MusicLoad> _musicLoads;
    // The music source holds the current track's buffer.
    bool _musicReady = false;

    ALCdevice_struct* _device = nullptr;
    ALCcontext_struct* _context = nullptr;
    std::map<std::string, unsigned> _buffers;
    std::set<std::string> _missing;
    std::vector<unsigned> _effectSources;
    size_t _nextEffectSource = 0;
    unsigned _musicSource = 0;
    std::string _music;
    float _musicPitch = 1.0f;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    int _silentPlaying = 0;
    int _startedEffects = 0;
    bool _suspended = false;
};

}  // namespace engine
