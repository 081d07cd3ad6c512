/*
 * Forwards music and effect requests to the one player given to Init, which is borrowed and must
 * outlive its use here. Until Init, and again after Reset, requests are ignored and
 * PreloadSoundEffect answers false.
 */
#include "content/AudioManager.h"

#include "content/GameClips.h"
#include "engine/AudioPlayer.h"
#include "model/Config.h"

void AudioManager::Init(engine::AudioPlayer& player) {
    _player = &player;
    for (const char* sound : GameClips::PRELOADED_SOUNDS)
        _player->PreloadEffect(sound);
}

void AudioManager::PlayMusic(const std::string& music) {
    // Without a player the name is not remembered, so the same track can still be started once
    // Init has run.
    if (!_player || music == _currentMusic)
        return;
    _player->PlayMusic(music);
    _currentMusic = music;
}

void AudioManager::StopMusic() {
    if (_player)
        _player->StopMusic();
    // Forgetting the name lets PlayMusic start the same track again after a stop.
    _currentMusic.clear();
}

void AudioManager::SetMusicPitch(float pitch) {
    if (_player)
        _player->SetMusicPitch(pitch);
}

void AudioManager::PlaySoundEffect(const std::string& sound, float volume) {
    if (_player)
        _player->PlayEffect(sound, volume);
}

bool AudioManager::PreloadSoundEffect(const std::string& sound) {
    return _player && _player->PreloadEffect(sound);
}

void AudioManager::PlayErrorSound() {
    PlaySoundEffect("QuoxleErrorSound", 1.0f);
}

void AudioManager::PlaySurpriseSound() {
    PlaySoundEffect("Paf", SURPRISE_SOUND_VOLUME);
}

void AudioManager::StopSoundEffects() {
    if (_player)
        _player->StopAllEffects();
}

void AudioManager::UpdateVolumes() {
    if (!_player)
        return;
    _player->SetMusicVolume(Config::MusicVolume);
    _player->SetEffectsVolume(Config::SoundVolume);
}

void AudioManager::Reset() {
    _player = nullptr;
    _currentMusic.clear();
}
