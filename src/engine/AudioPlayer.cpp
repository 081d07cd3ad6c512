#include "engine/AudioPlayer.h"

#include <dlfcn.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WorkerThreads.h"

namespace engine {

namespace {
constexpr int kEffectSources = 24;

// ALSA's library prints every failed probe of a sound card on standard error; a machine without
// one hears of it once, from the game's own warning. Its error handler is replaced, when the
// library is there (OpenAL loads it for itself, the same one).
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

[[maybe_unused]] void QuietAlsa() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using SetHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsaError);
    // Kept loaded: the handler stays in place for OpenAL's use of the library.
}
}  // namespace

AudioPlayer::AudioPlayer(bool silent) {
    // OpenAL Soft picks its output from this variable; "null" renders into nothing, so silent
    // runs exercise the same code as real ones. Set here, on the main thread, never beside
    // another thread reading the environment.
    if (silent)
        setenv("ALSOFT_DRIVERS", "null", 1);
    // A machine without sound is told once, by the game's own warning, not by the library's
    // lines on standard error (unless asked for).
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // A browser page has no ALSA and no dlopen.
#ifndef __EMSCRIPTEN__
    if (!silent)
        QuietAlsa();
#endif
    _opening = RunBeside([this] { OpenDevice(); });
}

// Const, with mutable members, so that queries such as HasDevice can wait too. Taking the result
// leaves the future invalid, so later calls return at once and the warning is logged a single
// time.
void AudioPlayer::WaitForDevice() const {
    if (!_opening.valid())
        return;
    _opening.get();
    if (!_openingWarning.empty())
        Log::Warning(_openingWarning);
    _openingWarning.clear();
}

// On a worker thread: it touches only the device's members until WaitForDevice hands them over.
void AudioPlayer::OpenDevice() {
    _device = alcOpenDevice(nullptr);
    if (!_device) {
        _openingWarning = "No audio device; the game runs silently";
        return;
    }
    _context = alcCreateContext(_device, nullptr);
    // The current context is shared by the whole process, so making it current on this thread
    // serves the main thread's later calls.
    if (!_context || !alcMakeContextCurrent(_context)) {
        _openingWarning = "Cannot start audio; the game runs silently";
        if (_context)
            alcDestroyContext(_context);
        // A null context is what the rest of the player tests for silence, so a failed start must
        // leave none behind.
        _context = nullptr;
        alcCloseDevice(_device);
        _device = nullptr;
        return;
    }
    _effectSources.resize(kEffectSources);
    alGenSources(kEffectSources, _effectSources.data());
    alGenSources(1, &_musicSource);
    // Set once; it holds for whatever buffer the music source is given later.
    alSourcei(_musicSource, AL_LOOPING, AL_TRUE);
}

AudioPlayer::~AudioPlayer() {
    // The opening thread writes the members used below, so it must have ended first.
    WaitForDevice();
    // Decodes still running finish before the player goes.
    _musicLoads.clear();
    if (!_context)
        return;
    alSourceStop(_musicSource);
    // Sources let go of their buffers and are deleted before the buffers, since OpenAL refuses to
    // delete a buffer still attached to a source. The context goes after both, because these calls
    // need it current.
    alSourcei(_musicSource, AL_BUFFER, 0);
    alDeleteSources(1, &_musicSource);
    for (unsigned source : _effectSources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    alDeleteSources(static_cast<int>(_effectSources.size()), _effectSources.data());
    for (auto& [name, buffer] : _buffers)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

// The return value, not the buffer, tells success: on a silent player a good clip yields true with
// buffer 0.
bool AudioPlayer::Buffer(const std::string& resourcePath, unsigned& buffer) {
    WaitForDevice();
    buffer = 0;
    if (auto it = _buffers.find(resourcePath); it != _buffers.end()) {
        buffer = it->second;
        return true;
    }
    if (_missing.contains(resourcePath))
        return false;
    auto file = Resources::FileOf(resourcePath);
    AudioClip clip;
    if (!file || !Resources::Exists(resourcePath) || !Decode(*file, clip)) {
        Log::Warning("Audio clip not found or unreadable: " + resourcePath);
        // Remembered so that the next request fails quietly, without another look at the disk or
        // another warning.
        _missing.insert(resourcePath);
        return false;
    }
    buffer = Keep(resourcePath, clip);
    return true;
}

// OpenAL copies the samples, so the clip may go afterwards. Reads _context directly, so callers
// must have waited for the device.
unsigned AudioPlayer::Keep(const std::string& resourcePath, const AudioClip& clip) {
    unsigned buffer = 0;
    if (_context) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     clip.samples.data(), static_cast<int>(clip.samples.size() * sizeof(short)),
                     clip.sampleRate);
    }
    // Stored even when it is 0, so a silent player does not decode the clip again either.
    _buffers[resourcePath] = buffer;
    return buffer;
}

bool AudioPlayer::PreloadEffect(const std::string& name) {
    unsigned buffer;
    return Buffer("Sounds/" + name + ".wav", buffer);
}

void AudioPlayer::PlayEffect(const std::string& name, float volume) {
    unsigned buffer;
    // The clip is fetched before the suspension is checked, so an effect asked for while suspended
    // is still decoded and kept, but neither played nor counted.
    if (!Buffer("Sounds/" + name + ".wav", buffer) || _suspended)
        return;
    ++_startedEffects;
    if (!_context) {
        // Nothing ends these by itself; the count grows until StopAllEffects sets it to 0.
        ++_silentPlaying;
        return;
    }
    // The first idle source, else the one used longest ago.
    unsigned source = _effectSources[_nextEffectSource];
    // With _nextEffectSource at 22 and sources 22 and 23 busy, the search wraps to 0; if that is
    // idle it is used and the next search starts at 1. With all 24 busy, source 22 is cut off and
    // the next search starts at 23.
    for (size_t i = 0; i < _effectSources.size(); ++i) {
        size_t index = (_nextEffectSource + i) % _effectSources.size();
        int state = 0;
        alGetSourcei(_effectSources[index], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            source = _effectSources[index];
            _nextEffectSource = index;
            break;
        }
    }
    _nextEffectSource = (_nextEffectSource + 1) % _effectSources.size();
    // A playing source refuses a new buffer, so it is stopped first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<int>(buffer));
    // OpenAL refuses a negative gain. The effects volume is read here only, so changing it leaves
    // effects already sounding as they are.
    alSourcef(source, AL_GAIN, std::max(0.0f, volume * _effectsVolume));
    alSourcePlay(source);
}

void AudioPlayer::StopAllEffects() {
    WaitForDevice();
    _silentPlaying = 0;
    for (unsigned source : _effectSources)
        alSourceStop(source);
}

int AudioPlayer::GetPlayingEffectCount() const {
    WaitForDevice();
    if (!_context)
        return _silentPlaying;
    int playing = 0;
    for (unsigned source : _effectSources) {
        int state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            ++playing;
    }
    return playing;
}

void AudioPlayer::PlayMusic(const std::string& name) {
    StopMusic();
    const std::string path = "Music/" + name + ".ogg";
    if (auto it = _buffers.find(path); it != _buffers.end()) {
        _music = name;
        StartMusic(it->second);
        return;
    }
    if (_missing.contains(path))
        return;
    auto file = Resources::FileOf(path);
    if (!file || !Resources::Exists(path)) {
        Log::Warning("Audio clip not found or unreadable: " + path);
        _missing.insert(path);
        return;
    }
    _music = name;
    const bool decoding = std::any_of(_musicLoads.begin(), _musicLoads.end(),
                                      [&](const MusicLoad& load) { return load.name == name; });
    if (decoding)
        return;
    // A whole track takes tens of milliseconds to decode: not on the main thread.
    _musicLoads.push_back({name, path, RunBeside([file = *file] {
                               AudioClip clip;
                               return Decode(file, clip) ? std::optional(std::move(clip))
                                                         : std::nullopt;
                           })});
}

void AudioPlayer::Update() {
    for (auto load = _musicLoads.begin(); load != _musicLoads.end();) {
        // A wait of zero only polls, so a frame is not held up by a decode. It relies on the loads
        // being launched with std::launch::async, as a deferred task would not become ready.
        if (load->clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++load;
            continue;
        }
        std::optional<AudioClip> clip = load->clip.get();
        // False as well after StopMusic, which empties _music; the clip is then kept but not
        // started.
        const bool wanted = load->name == _music;
        if (!clip) {
            Log::Warning("Audio clip not found or unreadable: " + load->resourcePath);
            _missing.insert(load->resourcePath);
            // Without this GetMusic would go on naming a track that cannot play.
            if (wanted)
                _music.clear();
        } else {
            WaitForDevice();
            // Kept even when another track was asked for since: it is heard again later.
            const unsigned buffer = Keep(load->resourcePath, *clip);
            if (wanted)
                StartMusic(buffer);
        }
        load = _musicLoads.erase(load);
    }
}

// PlayMusic has already stopped the source, on the cached path and before a decode alike, so it
// accepts the new buffer.
void AudioPlayer::StartMusic(unsigned buffer) {
    WaitForDevice();
    if (!_context)
        return;
    alSourcei(_musicSource, AL_BUFFER, static_cast<int>(buffer));
    _musicReady = true;
    ApplyMusicSettings();
    // While suspended the track is only made ready; Resume then starts it from its beginning.
    if (!_suspended)
        alSourcePlay(_musicSource);
}

bool AudioPlayer::IsMusicSounding() const {
    WaitForDevice();
    if (!_musicReady || _suspended)
        return false;
    if (!_context)
        return true;
    int state = 0;
    alGetSourcei(_musicSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioPlayer::StopMusic() {
    WaitForDevice();
    _music.clear();
    _musicReady = false;
    if (_context)
        alSourceStop(_musicSource);
}

// Effects are stopped for good, while the music is paused and keeps its position. StopAllEffects
// also waits for the device, so _context can be read after it.
void AudioPlayer::Suspend() {
    if (_suspended)
        return;
    _suspended = true;
    StopAllEffects();
    if (_context && _musicReady)
        alSourcePause(_musicSource);
}

void AudioPlayer::Resume() {
    if (!_suspended)
        return;
    _suspended = false;
    // _suspended was set by Suspend, which has waited for the device, so no wait is needed here.
    // Playing a paused source continues where it stopped.
    if (_context && _musicReady)
        alSourcePlay(_musicSource);
}

// Called when a setting changes and again when a track starts, so values set while no music plays
// still take effect.
void AudioPlayer::ApplyMusicSettings() {
    WaitForDevice();
    if (!_context)
        return;
    alSourcef(_musicSource, AL_GAIN, std::max(0.0f, _musicVolume));
    alSourcef(_musicSource, AL_PITCH, _musicPitch);
}

void AudioPlayer::SetMusicPitch(float pitch) {
    // OpenAL refuses a pitch of zero or below.
    _musicPitch = std::max(pitch, 0.01f);
    ApplyMusicSettings();
}

void AudioPlayer::SetMusicVolume(float volume) {
    // Stored as given and limited only when applied: -0.5 is silent, yet GetMusicVolume returns
    // -0.5.
    _musicVolume = volume;
    ApplyMusicSettings();
}

void AudioPlayer::SetEffectsVolume(float volume) {
    _effectsVolume = volume;
}

}  // namespace engine
