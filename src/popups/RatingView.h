#pragma once

#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/UIRoundButton.h"
#include "ui/UISlider.h"

struct RatingEventArgs {
    float Rating = 0;
};

// A heart slider from 0 to 5 and a rate button: the player's score for someone else's challenge
// level. It reports the score; the owner stores and sends it.
class RatingView : public engine::Node {
public:
    static constexpr float INITIAL_RATING = 2.5f;

    RatingView();

    void RaiseRatedEvent(float rating);
    engine::Event<const RatingEventArgs&> RatedEvent;

    const std::shared_ptr<UISlider>& GetSlider() const { return _slider; }
    const std::shared_ptr<UIRoundButton>& GetRateButton() const { return _rateButton; }

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    std::shared_ptr<UISlider> _slider;
    std::shared_ptr<UIRoundButton> _rateButton;
    engine::Subscription _rateSubscription;
    bool _hasRated = false;
};
