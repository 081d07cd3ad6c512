#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/SpriteAnimation.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"

// A sprite that plays numbered picture sequences (the moving pictures of the tutorial cards).
// The picture shown is BaseName + Suffix + the frame number in FrameNbFormat.
class AnimatedSprite : public engine::Sprite {
public:
    AnimatedSprite(std::string suffix, std::string frameNbFormat);
    // Suffix "_", format "0000", then SetContent(elementBase).
    explicit AnimatedSprite(const std::string& elementBase);

    void AddAnimation(SpriteAnimation anim);
    void ClearAnimations();
    // Takes a new base name and shows the first animation's first frame, when there is one.
    void SetContent(const std::string& elementBase);
    // Restarts the first animation of that name; nothing happens when none has it. `forced` is
    // kept for callers and changes nothing.
    void Play(const std::string& animName, bool forced = false);
    void Pause();
    bool IsPaused() const { return _pause; }

    const std::string& BaseName() const { return _baseName; }
    void SetBaseName(std::string baseName) { _baseName = std::move(baseName); }
    const SpriteAnimation* CurrentAnim() const;
    int CurrentFrame() const { return _currentFrame; }
    void SetIsDisplayed(bool displayed) { _isDisplayed = displayed; }

    // Advances by dt seconds; the per-frame handler calls it while playing.
    void Update(float dt);

    std::string Suffix;
    std::string FrameNbFormat;

private:
    std::string PictureName(int frame) const;
    void ShowFrame(int frame);

    bool _pause = false;
    float _time = 0;
    int _currentFrame = 0;
    std::string _baseName;
    std::vector<SpriteAnimation> _animations;
    std::optional<size_t> _currentAnim;
    bool _isDisplayed = true;
    engine::Subscription _update;
};
