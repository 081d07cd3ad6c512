#pragma once

#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Subscription.h"

// A sprite that cycles through a fixed list of pictures (the halo of the daily wheel).
class SimpleAnimatedSprite : public engine::Sprite {
public:
    SimpleAnimatedSprite(std::vector<std::string> elementNames, float delay);

    // With an empty list nothing happens; otherwise restarts on the new pictures.
    void SetContent(std::vector<std::string> elementNames, float delay);
    void Update(float dt);
    int CurrentFrame() const { return _currentFrame; }

private:
    std::vector<std::string> _elementNames;
    float _delay = 0;
    float _time = 0;
    int _currentFrame = 0;
    engine::Subscription _update;
};
