/*
 * Steps through numbered pictures as time passes. Play picks an animation by name and schedules
 * Update, which turns elapsed time into frame steps; Pause cancels that handler. Pictures are
 * shown through ShowFrame, which builds the name from the current base name, suffix and padded
 * number.
 */
#include "content/AnimatedSprite.h"

AnimatedSprite::AnimatedSprite(std::string suffix, std::string frameNbFormat)
    : Suffix(std::move(suffix)), FrameNbFormat(std::move(frameNbFormat)) {}

AnimatedSprite::AnimatedSprite(const std::string& elementBase) : AnimatedSprite("_", "0000") {
    SetContent(elementBase);
}

void AnimatedSprite::AddAnimation(SpriteAnimation anim) {
    _animations.push_back(std::move(anim));
    // An index, as growing the vector may move the animations and would leave a pointer dangling.
    _currentAnim = _animations.size() - 1;
    _currentFrame = _animations.back().FirstFrame();
    _pause = false;
    // An animation with an empty prefix hides the sprite.
    SetVisible(!_animations.back().ImagesPrefix().empty());
}

void AnimatedSprite::ClearAnimations() {
    _animations.clear();
    _currentAnim.reset();
}

void AnimatedSprite::SetContent(const std::string& elementBase) {
    _baseName = elementBase;
    // Without an animation there is no frame to show yet; AddAnimation and Play show one.
    if (!_animations.empty())
        ShowFrame(_animations.front().FirstFrame());
}

void AnimatedSprite::Play(const std::string& animName, bool /*forced*/) {
    for (size_t i = 0; i < _animations.size(); ++i) {
        if (_animations[i].Name() != animName)
            continue;
        const SpriteAnimation& anim = _animations[i];
        _currentAnim = i;
        _time = 0;
        _currentFrame = anim.FirstFrame();
        _pause = false;
        if (!anim.Frames().empty())
            ShowFrame(anim.Frames().front());
        _update = ScheduleUpdate([this](float dt) { Update(dt); });
        return;
    }
}

void AnimatedSprite::Pause() {
    _pause = true;
    _update.Cancel();
}

// The pointer is into the vector: do not keep it across AddAnimation or ClearAnimations.
const SpriteAnimation* AnimatedSprite::CurrentAnim() const {
    return _currentAnim ? &_animations[*_currentAnim] : nullptr;
}

void AnimatedSprite::Update(float dt) {
    if (!_isDisplayed || !_currentAnim || _pause)
        return;
    const SpriteAnimation& anim = _animations[*_currentAnim];
    const float period = anim.Delay() / 1000.0f;
    // With a delay of 100 ms, 0.05 s already gathered and dt 0.2, the time is 0.25: two steps are
    // taken and 0.05 carries over.
    _time += dt;
    if (_time <= period)
        return;
    // A long frame takes several steps at once, so the animation keeps its pace.
    do {
        ++_currentFrame;
        if (_currentFrame > anim.LastFrame()) {
            _currentFrame = anim.IsLooping() ? anim.FirstFrame() : anim.LastFrame();
        }
        // A frame without a picture still takes its turn, with the previous picture left showing.
        if (anim.HasPicture(_currentFrame))
            ShowFrame(_currentFrame);
        _time -= period;
    } while (_time > period);
}

std::string AnimatedSprite::PictureName(int frame) const {
    std::string number = std::to_string(frame);
    // With format "0000", frame 7 becomes "0007", while 12345 stays whole.
    if (number.size() < FrameNbFormat.size()) {
        number.insert(0, FrameNbFormat.size() - number.size(), '0');
    }
    return _baseName + Suffix + number;
}

void AnimatedSprite::ShowFrame(int frame) {
    std::string name = PictureName(frame);
    if (name != GetElementName())
        SetElement(name);
}
