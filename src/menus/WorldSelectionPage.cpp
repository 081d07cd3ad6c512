/*
 * Builds the map screen, animates its stars each frame and decides which popup, if any, stands
 * over it. Create adds the sky, the stars, the back button and the worlds, then ManageWheel either
 * opens the wheel or goes straight on to an owed reward. Each popup is opened with a callback for
 * its close, so the chain moves on one close at a time. While a popup is up, IsDisplayingPopup
 * makes the handlers of the back button and the planets do nothing.
 */
#include "menus/WorldSelectionPage.h"

#include <algorithm>
#include <string>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Button.h"
#include "engine/Easing.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "menus/MenuAtlases.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "ui/UIShadowedLabel.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr const char* MUSIC = "Quoxle Theme";
// Height over width of a 16:9 portrait screen, 1280 / 720. Up to this aspect the map needs no
// widening.
constexpr float TALLEST_ASPECT = 1.7777778f;
const engine::Color BACKGROUND_COLOR{0.21960784f, 0.043137256f, 0.37254903f, 1.0f};

constexpr float BACK_BUTTON_X = -312;
constexpr float BACK_BUTTON_Y = 564;
constexpr float BACK_BUTTON_SCALE = 0.56f;
constexpr float BACK_BUTTON_TOUCH_MARGIN = 50;

// The medal icon after the count, with this gap.
constexpr const char* MEDAL_ICON = "score_box_Badge";
constexpr float MEDAL_ICON_SCALE = 0.6f;
constexpr float MEDAL_ICON_GAP = 8;
constexpr float NAME_SCALE = 1.2f;
constexpr float COUNT_SCALE = 0.9f;
constexpr float GROW_DURATION = 0.3f;

// One world's area on the map.
struct WorldArea {
    const char* mapSprite;
    float mapY;
    // The name and the medal count sit beside their own planet, clear of the others and of the
    // wheel's panel: above Terra, left of Luna, under Zigma.
    engine::Vec2 name;
    engine::Vec2 count;
    // Seconds before the label starts to grow. The medal icon shares the count's delay, so the two
    // appear together.
    float nameDelay;
    float countDelay;
    // Chooses the world on PressEvent when true, on ReleaseEvent when false.
    bool actsOnPress;
};

// Row order is the world number: world k reads entry k - 1. Raising NB_WORLDS without adding a row
// leaves the new entry's sprite name null.
constexpr WorldArea WORLD_AREAS[WorldSelectionPage::NB_WORLDS] = {
    {"map_01", 320, {190, 575}, {165, 518}, 0.3f, 0.4f, true},
    {"map_02", 0, {-255, 35}, {-280, -28}, 0.6f, 0.7f, false},
    {"map_03", -320, {0, -522}, {-25, -580}, 0.8f, 0.9f, false},
};

// A world's tap area: its planet as drawn, the disc of the map picture's width.
class PlanetArea : public engine::Button {
public:
    // Size and position are copied once, so the planet must already be placed. Both need the same
    // parent, or the copied position would mean another spot.
    explicit PlanetArea(const engine::Sprite& planet)
        : engine::Button(engine::AtlasManager::PLAIN_WHITE) {
        SetSize(planet.GetWidth(), planet.GetHeight());
        SetPosition(planet.GetPosition());
        SetAlpha(0);
    }

    // The touch is brought into the parent's space, where GetPosition is measured, and squared
    // distances are compared to spare a root. With a width of 200 the radius is 100: a touch 80
    // across and 70 up gives 11300, above 10000, and is refused although it lies inside the
    // button's square.
    bool OnTouchBegan(const engine::Touch& touch) override {
        const engine::Vec2 at =
            GetParent() != nullptr ? GetParent()->StageToLocal(touch.position) : touch.position;
        const float dx = at.x - GetPosition().x;
        const float dy = at.y - GetPosition().y;
        const float radius = GetWidth() / 2;
        return dx * dx + dy * dy <= radius * radius && engine::Button::OnTouchBegan(touch);
    }
};

// The scale drops to zero at once, so the node stays unseen through its delay instead of showing
// at full size first.
void GrowIn(engine::Node& node, float scale, float delay) {
    node.SetScale(0);
    node.RunTween(Tween::To(TweenProperty::Scale, scale, GROW_DURATION, engine::Easing::ExpoOut)
                      .Delay(delay));
}

}  // namespace

// A 1080 by 2400 screen has an aspect of 2.222, and 2.222 / 1.778 gives 1.25; 1080 by 1920 gives
// 1. A width of zero or less also gives 1, which avoids the division.
float WorldSelectionPage::WidthFactor(float pixelWidth, float pixelHeight) {
    if (pixelWidth <= 0)
        return 1;
    const float aspect = pixelHeight / pixelWidth;
    return aspect > TALLEST_ASPECT ? aspect / TALLEST_ASPECT : 1;
}

// With no running application the design size and a factor of 1 stand in, so callers get usable
// values either way.
void WorldSelectionPage::MapSize(engine::Vec2& screen, float& widthFactor) {
    screen = {720, engine::Stage::DESIGN_HEIGHT};
    widthFactor = 1;
    if (auto* application = engine::Application::Current()) {
        const engine::Stage& stage = application->GetStage();
        screen = stage.GetScreenSizeInPoints();
        widthFactor = WidthFactor(static_cast<float>(stage.GetPixelWidth()),
                                  static_cast<float>(stage.GetPixelHeight()));
    }
}

// Star positions are scaled by new size over old. When the sky goes from 720 to 900 wide, sx is
// 450 / 360 = 1.25 and a star at x -200 moves to -250. An old size of zero leaves the positions
// unscaled.
void WorldSelectionPage::OnResized() {
    engine::Vec2 screen;
    float widthFactor = 1;
    MapSize(screen, widthFactor);
    // The old half sizes must be read before SetSize replaces them, or both ratios would come out
    // as 1.
    const float oldHalfWidth = _background->GetWidth() / 2;
    const float oldHalfHeight = _background->GetHeight() / 2;
    _background->SetSize(widthFactor * screen.x, screen.y);
    // The same stars, spread over the new sky.
    const float sx = oldHalfWidth > 0 ? widthFactor * screen.x / 2 / oldHalfWidth : 1;
    const float sy = oldHalfHeight > 0 ? screen.y / 2 / oldHalfHeight : 1;
    for (const auto& star : _stars) {
        star->SetPosition(star->GetX() * sx, star->GetY() * sy);
    }
}

void WorldSelectionPage::Create() {
    MenuAtlases::SwapToFirstTheme();
    engine::Vec2 screen;
    float widthFactor = 1;
    MapSize(screen, widthFactor);

    _background = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    _background->SetColor(BACKGROUND_COLOR);
    _background->SetSize(widthFactor * screen.x, screen.y);
    AddChild(_background);

    BuildStars(widthFactor, screen);

    _backButton = std::make_shared<UIRoundButton>("icon_previous", Config::SOUND_BUTTON_PRESSED);
    _backButton->SetPosition(BACK_BUTTON_X, BACK_BUTTON_Y);
    _backButton->SetScale(BACK_BUTTON_SCALE);
    _backButton->Button->SetTouchMargin(BACK_BUTTON_TOUCH_MARGIN, BACK_BUTTON_TOUCH_MARGIN);
    AddChild(_backButton);
    _subscriptions.push_back(_backButton->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        if (!IsDisplayingPopup())
            GoBack();
    }));

    BuildWorlds();

    // Must come after the back button and the worlds exist, because opening a popup disables the
    // one and hides the labels of the other.
    ManageWheel();
    _update = ScheduleUpdate([this](float dt) {
        if (TakeBackKey()) {
            GoBack();
        }
        StepStars(dt);
    });
}

// The three vectors are filled together, so index i means the same star in each. Speed follows the
// starting brightness: a star at 0.5 changes by 0.55 a second and first reaches full brightness
// after about 0.9 seconds. Every star starts by brightening.
void WorldSelectionPage::BuildStars(float widthFactor, engine::Vec2 screen) {
    auto container = std::make_shared<engine::Node>();
    const float halfWidth = widthFactor * screen.x / 2;
    const float halfHeight = screen.y / 2;
    _stars.reserve(NB_STARS);
    for (int i = 0; i < NB_STARS; ++i) {
        auto star = std::make_shared<engine::Sprite>("map_star");
        star->SetSize(STAR_SIZE, STAR_SIZE);
        star->SetPosition(engine::Random::Range(-halfWidth, halfWidth - STAR_SIZE),
                          engine::Random::Range(-halfHeight, halfHeight));
        const float brightness = engine::Random::Range(MIN_STAR_BRIGHTNESS, MAX_STAR_BRIGHTNESS);
        star->SetColor({brightness, brightness, brightness, 1});
        container->AddChild(star);
        _stars.push_back(star);
        _starsBrightness.push_back(brightness);
        _starsSpeeds.push_back(brightness * STARS_SPEED);
    }
    AddChild(container);
}

void WorldSelectionPage::BuildWorlds() {
    _worldsContainer = std::make_shared<engine::Node>();
    AddChild(_worldsContainer);
    for (int k = 1; k <= NB_WORLDS; ++k) {
        const WorldArea& area = WORLD_AREAS[k - 1];
        auto map = std::make_shared<engine::Sprite>(area.mapSprite);
        map->SetY(area.mapY);
        _worldsContainer->AddChild(map);

        // A world that can't be found gets an empty name, but its planet, count and tap area are
        // still built.
        std::shared_ptr<World> world = AssetsManager::GetWorld(k);
        auto name = std::make_shared<UIShadowedLabel>("", world ? world->Name : "");
        name->SetColor(engine::Color::White());
        name->SetPosition(area.name);
        GrowIn(*name, NAME_SCALE, area.nameDelay);
        _worldsContainer->AddChild(name);

        auto count = std::make_shared<UIShadowedLabel>(
            "", std::to_string(UserDataManager::NbCampaignBadgesForWorld(k)) + "/" +
                    std::to_string(UserDataManager::MaxNbCampaignBadgesForWorld(k)));
        count->SetColor(engine::Color::White());
        count->SetPosition(area.count);
        GrowIn(*count, COUNT_SCALE, area.countDelay);
        _worldsContainer->AddChild(count);

        auto medal = std::make_shared<engine::Sprite>(MEDAL_ICON);
        // GrowIn has just set the count's scale to zero, so its final scale is applied by hand
        // here. For a text 100 wide and an icon 50 wide, the icon's centre lands 45 + 8 + 15 = 68
        // to the right of the count's position.
        const float countHalfWidth = count->GetLabel()->GetTextWidth() * COUNT_SCALE / 2;
        medal->SetPosition(area.count.x + countHalfWidth + MEDAL_ICON_GAP +
                               medal->GetWidth() * MEDAL_ICON_SCALE / 2,
                           area.count.y);
        GrowIn(*medal, MEDAL_ICON_SCALE, area.countDelay);
        _worldsContainer->AddChild(medal);
        _worldLabels.insert(_worldLabels.end(), {name, count, medal});

        auto tapArea = std::make_shared<PlanetArea>(*map);
        _worldsContainer->AddChild(tapArea);
        _worldAreas.push_back(tapArea);
        // k is captured by value because the handler runs long after the loop variable is gone.
        auto choose = [this, k](engine::Button&) {
            if (IsDisplayingPopup())
                return;
            AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED);
            Play(k);
        };
        _subscriptions.push_back(area.actsOnPress ? tapArea->PressEvent.Subscribe(choose)
                                                  : tapArea->ReleaseEvent.Subscribe(choose));
    }
}

// A star that reaches a bound turns round and is clamped onto it. At 0.99 with speed 0.9 and a
// step of 0.02 it would reach 1.008: the speed becomes -0.9 and the brightness 1. Without the
// clamp, a shorter next step could leave it still outside and turn it round again.
void WorldSelectionPage::StepStars(float dt) {
    for (size_t i = 0; i < _stars.size(); ++i) {
        float& brightness = _starsBrightness[i];
        brightness += _starsSpeeds[i] * dt;
        if (brightness >= MAX_STAR_BRIGHTNESS || brightness <= MIN_STAR_BRIGHTNESS)
            _starsSpeeds[i] = -_starsSpeeds[i];
        brightness = std::clamp(brightness, MIN_STAR_BRIGHTNESS, MAX_STAR_BRIGHTNESS);
        _stars[i]->SetColor({brightness, brightness, brightness, 1});
    }
}

void WorldSelectionPage::ManageWheel() {
    if (UserDataManager::HasPlayedWheelToday()) {
        AudioManager::PlayMusic(MUSIC);
        OfferOwedReward();
        return;
    }
    AudioManager::StopMusic();
    // The flag, the labels and the button are set before the popup opens; CloseWheel undoes all
    // three.
    _isDisplayingWheel = true;
    ShowWorldLabels(false);
    _backButton->IsEnabled = false;
    _backButton->Button->SetEnabled(false);
    _wheel = std::make_shared<WheelView>();
    Popups().Open(_wheel, [this](const std::string&) { CloseWheel(); });
}

void WorldSelectionPage::CloseWheel() {
    _wheel.reset();
    _isDisplayingWheel = false;
    _backButton->IsEnabled = true;
    _backButton->Button->SetEnabled(true);
    AudioManager::PlayMusic(MUSIC);
    ShowWorldLabels(true);
    // Comes last, since an owed reward disables the button and hides the labels again.
    OfferOwedReward();
}

void WorldSelectionPage::ShowWorldLabels(bool isVisible) {
    // A popup covers the map: the names would show cut at its edges.
    for (const auto& label : _worldLabels)
        label->SetVisible(isVisible);
}

// Runs after the wheel and again after each reward closes. The chain ends only when
// FirstOwedReward returns nothing, so a closed reward must no longer count as owed or it would
// open again.
void WorldSelectionPage::OfferOwedReward() {
    std::optional<OwedReward> owed = UserDataManager::FirstOwedReward();
    if (!owed)
        return;
    _backButton->IsEnabled = false;
    _backButton->Button->SetEnabled(false);
    ShowWorldLabels(false);
    _owedReward = std::make_shared<OwedRewardView>(std::move(*owed));
    Popups().Open(_owedReward, [this](const std::string&) { CloseOwedReward(); });
}

void WorldSelectionPage::CloseOwedReward() {
    // IsDisplayingPopup tests this pointer, so clearing it is what lets the planets answer again.
    _owedReward.reset();
    _backButton->IsEnabled = true;
    _backButton->Button->SetEnabled(true);
    ShowWorldLabels(true);
    // One reward after the other.
    OfferOwedReward();
}

// Choosing a different world, or the first one, resets the remembered tabs to the campaign and the
// recent challenges; choosing the same world keeps them. The comparison has to come before
// SetCurrentWorld changes the current world.
void WorldSelectionPage::Play(int worldId) {
    if (!AssetsManager::CurrentWorld || AssetsManager::CurrentWorld->ID != worldId) {
        UserDataManager::StateLevelSelectionSelectedTab = LevelSelectTabEnum::Campaign;
        UserDataManager::StateLevelSelectionChallengeLevelsSelectedSubTab =
            ChallengeLevelsSortingEnum::Recent;
    }
    DebugHelper::Log("World map: world " + std::to_string(worldId) + " chosen", true);
    AssetsManager::SetCurrentWorld(worldId);
    MenuAtlases::SwapToCurrentWorldTheme();
    Navigator().GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1, -1);
}

void WorldSelectionPage::GoBack() {
    Navigator().GoToPage(PageEnum::MainMenuPage, nullptr, GamePageModeEnum::Game, -1, -1);
}

// The frame update and the button handlers capture this page, so they are cut before the popups
// and children they use are taken down.
void WorldSelectionPage::Destroy() {
    _update.Cancel();
    _subscriptions.clear();
    Popups().CloseAll();
    _wheel.reset();
    _owedReward.reset();
    StopAllTweensInTree();
    RemoveAllChildren();
    _stars.clear();
    _worldAreas.clear();
    _worldLabels.clear();
    if (auto* application = engine::Application::Current())
        application->GetRenderContext().ClearBatches();
}
