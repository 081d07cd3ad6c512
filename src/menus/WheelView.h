#pragma once

#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Subscription.h"
#include "menus/WheelPrize.h"
#include "ui/BasePopup.h"
#include "ui/UIButton.h"
#include "ui/UIHtmlLabel.h"

// The daily prize wheel, a popup over the world map. One spin a day: it turns for seven seconds
// to the stop its prize decides, shows the prize and credits it, then offers only its retry text.
// The close button works in every state. A spin is counted before the wheel turns, and a wheel
// closed while turning credits the spin's prize as it goes.
class WheelView : public BasePopup {
public:
    static constexpr float SPIN_DURATION = 7.0f;
    static constexpr float PRIZE_DURATION = 1.0f;
    static constexpr float WHEEL_Y = 110.0f;

    WheelView();

    void Create() override;
    void Destroy() override;

    void BuildLookupTable();
    void ManageState();
    void Play();
    void DisplayResult();
    void ManagePrice();
    void HandleButtonSignalPress(engine::Button& button);
    // A desktop's Escape: the close button's action, once the wheel is not turning.
    void HandleBackKey() override;

    bool IsSpinning() const { return _isSpinning; }
    int GetPrice() const { return _price; }
    const WheelPrize::LookupTable& GetLookupTable() const { return _lookupTable; }
    const std::shared_ptr<engine::Node>& GetWheelContainer() const { return _wheelContainer; }
    const std::shared_ptr<UIButton>& GetPlayButton() const { return _playButton; }
    const std::shared_ptr<engine::Button>& GetCloseButton() const { return _closeButton; }
    const std::shared_ptr<UIHtmlLabel>& GetRetryLabel() const { return _retryLabel; }

private:
    void BuildContent();

    std::shared_ptr<engine::Node> _wheelContainer;
    std::shared_ptr<engine::Button> _closeButton;
    std::shared_ptr<UIButton> _playButton;
    std::shared_ptr<UIHtmlLabel> _retryLabel;
    WheelPrize::LookupTable _lookupTable{};
    int _price = WheelPrize::NO_PRICE;
    bool _isSpinning = false;
    std::vector<engine::Subscription> _subscriptions;
};
