#pragma once

#include <string>

namespace engine {
class AudioPlayer;
}

// The game's front to the engine's sound player: one looping music track, remembered so that
// asking for the track already playing does not restart it, and overlapping sound effects.
class AudioManager {
public:
    // Uses the application's player and preloads the common effects.
    static void Init(engine::AudioPlayer& player);
    static void Exit() {}

    static const std::string& CurrentMusic() { return _currentMusic; }
    static void PlayMusic(const std::string& music);
    static void StopMusic();
    static void SetMusicPitch(float pitch);
    // Plays once at volume (0 to 1) times the sound volume setting.
    static void PlaySoundEffect(const std::string& sound, float volume = 1.0f);
    // Decodes an effect ahead of its first use ("Blackhole" and "Teleport" when a level of a
    // world that has them starts); false when the clip does not exist.
    static bool PreloadSoundEffect(const std::string& sound);
    static void PlayErrorSound();
    static void PlaySurpriseSound();
    static void StopSoundEffects();
    // Hands Config::MusicVolume and Config::SoundVolume to the player.
    static void UpdateVolumes();

    // Forgets the player; for tests.
    static void Reset();

    static constexpr float SURPRISE_SOUND_VOLUME = 0.2f;

private:
    static inline engine::AudioPlayer* _player = nullptr;
    static inline std::string _currentMusic;
};
