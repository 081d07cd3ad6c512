#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "menus/WheelView.h"
#include "popups/OwedRewardView.h"
#include "ui/BasePage.h"
#include "ui/UIRoundButton.h"

// The world map: a twinkling star field with one area per world; an area opens that world's
// level selection. On the first visit of a day the daily wheel opens over it first, and the
// music waits until the wheel is closed. Then a medal's reward never chosen is offered.
class WorldSelectionPage : public BasePage {
public:
    static constexpr int NB_STARS = 333;
    static constexpr float STARS_SPEED = 1.1f;
    static constexpr float STAR_SIZE = 7.0f;
    static constexpr float MIN_STAR_BRIGHTNESS = 0.2f;
    static constexpr float MAX_STAR_BRIGHTNESS = 1.0f;
    static constexpr int NB_WORLDS = 3;

    WorldSelectionPage() = default;

    void Create() override;
    void Destroy() override;

    void Play(int worldId);
    void ManageWheel();

    // How much wider than the screen the map is drawn: on a screen taller than 16:9 the stage is
    // shrunk to fit a 16:9 band, and the map widens to fill the screen's width again.
    static float WidthFactor(float pixelWidth, float pixelHeight);

    bool IsDisplayingWheel() const { return _isDisplayingWheel; }
    const std::shared_ptr<WheelView>& GetWheel() const { return _wheel; }
    // The reward of a medal never chosen, offered after the wheel; null when none is open.
    const std::shared_ptr<OwedRewardView>& GetOwedReward() const { return _owedReward; }
    const std::shared_ptr<UIRoundButton>& GetBackButton() const { return _backButton; }
    const std::shared_ptr<engine::Node>& GetWorldsContainer() const { return _worldsContainer; }
    const std::shared_ptr<engine::Sprite>& GetBackground() const { return _background; }
    const std::vector<std::shared_ptr<engine::Sprite>>& GetStars() const { return _stars; }
    // The tap area of world k (1 to 3).
    const std::shared_ptr<engine::Button>& GetWorldArea(int worldId) const {
        return _worldAreas.at(worldId - 1);
    }

protected:
    void OnResized() override;

private:
    // The screen in design units, and how much wider the map is drawn (WidthFactor).
    static void MapSize(engine::Vec2& screen, float& widthFactor);
    void BuildStars(float widthFactor, engine::Vec2 screen);
    void BuildWorlds();
    void StepStars(float dt);
    void GoBack();
    void CloseWheel();
    void OfferOwedReward();
    void CloseOwedReward();
    void ShowWorldLabels(bool isVisible);
    bool IsDisplayingPopup() const { return _isDisplayingWheel || _owedReward != nullptr; }

    std::shared_ptr<engine::Node> _worldsContainer;
    std::shared_ptr<UIRoundButton> _backButton;
    std::shared_ptr<engine::Sprite> _background;
    std::vector<std::shared_ptr<engine::Sprite>> _stars;
    std::vector<float> _starsBrightness;
    std::vector<float> _starsSpeeds;
    std::vector<std::shared_ptr<engine::Button>> _worldAreas;
    // Each world's name, medal count and medal icon.
    std::vector<std::shared_ptr<engine::Node>> _worldLabels;
    bool _isDisplayingWheel = false;
    std::shared_ptr<WheelView> _wheel;
    std::vector<engine::Subscription> _subscriptions;
    std::shared_ptr<OwedRewardView> _owedReward;
    engine::Subscription _update;
};
