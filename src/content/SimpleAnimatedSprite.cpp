/*
 * Steps through a list of element names by accumulated time, driven by an update subscription that
 * SetContent renews.
 */
#include "content/SimpleAnimatedSprite.h"

SimpleAnimatedSprite::SimpleAnimatedSprite(std::vector<std::string> elementNames, float delay) {
    SetContent(std::move(elementNames), delay);
}

void SimpleAnimatedSprite::SetContent(std::vector<std::string> elementNames, float delay) {
    if (elementNames.empty())
        return;
    _update = ScheduleUpdate([this](float dt) { Update(dt); });
    _time = 0;
    _currentFrame = 0;
    _elementNames = std::move(elementNames);
    _delay = delay;
    SetElement(_elementNames.front());
}

void SimpleAnimatedSprite::Update(float dt) {
    // A delay of zero or less keeps the first picture; the loop below would never end with it.
    if (_elementNames.empty() || _delay <= 0)
        return;
    _time += dt;
    while (_time > _delay) {
        _currentFrame = (_currentFrame + 1) % static_cast<int>(_elementNames.size());
        SetElement(_elementNames[_currentFrame]);
        // Keeps the remainder: with a delay of 0.5, a step of 1.25 advances two pictures and
        // leaves 0.25.
        _time -= _delay;
    }
}
