/*
 * Builds and runs the start screen: the animated title, the play and settings buttons, the about
 * text that takes their place, and the settings and quit popups. Create builds the parts in order
 * and schedules a per-frame check of the back key; button events then lead to Play, OpenSettings
 * or the about text. While _isDisplayingPopup is set, the press and release actions and the back
 * key do nothing; opening a popup sets it and closing one clears it. Many callbacks capture the
 * page itself, so Destroy cuts them off before it takes the page apart.
 */
#include "menus/MainMenuPage.h"

#include <algorithm>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/Easing.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "menus/MenuAtlases.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "ui/UIShadowedLabel.h"
#include "userdata/AchievementEnum.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr const char* MUSIC = "Quoxle Theme";

// The logo's art starts at this row of the picture.
constexpr float LOGO_ART_TOP = 90;
constexpr float BUBBLE_Y = 340;
constexpr float BUBBLE_GROWTH = 9;
constexpr float ICON_Y = 200;
constexpr float ICON_TOP_Y = 220;
constexpr float PLAY_BUTTON_Y = -225;
constexpr float SETTINGS_BUTTON_Y = -425;
constexpr float BUTTON_GROW_DURATION = 0.3f;
constexpr float PRESSED_SCALE = 1.15f;
constexpr float PRESS_DURATION = 0.2f;
constexpr float TAP_AREA_Y = 280;
constexpr float TAP_AREA_WIDTH = 1000;
constexpr float TAP_AREA_HEIGHT = 800;
// From the right edge of the screen.
constexpr float ABOUT_BUTTON_RIGHT_MARGIN = 60;
constexpr float ABOUT_TOP_MARGIN = 15;
constexpr float ABOUT_PRESSED_SCALE = 1.25f;
constexpr float FADE_DURATION = 0.3f;
constexpr float FADE_IN_DELAY = 0.4f;
constexpr float QUIT_FADE_DURATION = 0.5f;
constexpr float QUIT_WAIT = 0.2f;

// Stage coordinates start at the centre of the screen, so the top edge is at 1280 / 2 = 640.
constexpr float TOP_OF_SCREEN = engine::Stage::DESIGN_HEIGHT / 2;

// The size at the stage's own scale 1, or 720 x 1280 when no application is running.
engine::Vec2 ScreenSize() {
    if (auto* application = engine::Application::Current())
        return application->GetStage().GetScreenSizeInPoints();
    return {720, engine::Stage::DESIGN_HEIGHT};
}

// Stops the node's other tweens first, so that the opening growth or an earlier press does not go
// on changing the scale against this one.
void ScaleTo(engine::Node& node, float scale, float duration) {
    node.StopAllTweens();
    node.RunTween(Tween::To(TweenProperty::Scale, scale, duration, engine::Easing::ElasticOut));
}

}  // namespace

void MainMenuPage::Create() {
    _isDisplayingPopup = false;
    MenuAtlases::SwapToFirstTheme();
    BuildTitle();
    BuildButtons();
    BuildAboutButton();
    AudioManager::PlayMusic(MUSIC);
    // The key is taken even in the frames where HandleBackKey then ignores it, such as during the
    // quitting fade.
    _update = ScheduleUpdate([this](float) {
        // An open popup takes the key itself (the quit confirmation's is its "No").
        if (TakeBackKey())
            HandleBackKey();
    });
}

void MainMenuPage::BuildTitle() {
    _backdrop = std::make_shared<PictureBackdrop>("start_screen");
    AddChild(_backdrop);
    _picture = std::make_shared<engine::Sprite>("start_screen");
    AddChild(_picture);
    // Made before LayOutTitle, which scales and places it, but added to the page later.
    _logo = std::make_shared<engine::Sprite>("start_screen_logo");
    LayOutTitle();

    // The ring's picture is drawn at its largest size, so that it stays smooth as it grows from
    // 1 x 2 to 9 x 11 times the size of its smallest.
    auto bubble = std::make_shared<engine::Sprite>("bubble");
    bubble->SetY(BUBBLE_Y);
    // With a growth of 9 the ring starts at about 0.11 by 0.22 and ends at 1 by 1.22 of its
    // picture's size.
    bubble->SetScaleX(1 / BUBBLE_GROWTH);
    bubble->SetScaleY(2 / BUBBLE_GROWTH);
    bubble->SetAlpha(0.8f);
    AddChild(bubble);
    // One tween per property, because the steps of a single chain run one after another. Equal
    // waits and durations keep the three together: 0.9 seconds of rest, 2 of growth and fading,
    // then a restart from the first values.
    for (const auto& [property, value] :
         {std::pair{TweenProperty::Alpha, 0.0f}, std::pair{TweenProperty::ScaleX, 1.0f},
          std::pair{TweenProperty::ScaleY, 11 / BUBBLE_GROWTH}}) {
        bubble->RunTween(Tween::Wait(0.9f).Then(property, value, 2.0f).Repeat(Tween::Forever));
    }
    // The ring rises behind the name.
    AddChild(_logo);

    auto icon = std::make_shared<engine::Sprite>("start_screen_icon");
    icon->SetY(ICON_Y);
    AddChild(icon);
    // Rises 20 units and sinks back within a second. The chain ends where it began, so its restart
    // shows no jump.
    icon->RunTween(Tween::To(TweenProperty::Y, ICON_TOP_Y, 0.5f, engine::Easing::SineInOut)
                       .Then(TweenProperty::Y, ICON_Y, 0.5f, engine::Easing::SineInOut)
                       .Repeat(Tween::Forever));
}

// Runs once from BuildTitle and again on every resize, so it sets absolute values and may be
// repeated freely.
void MainMenuPage::LayOutTitle() {
    const engine::Vec2 screen = ScreenSize();
    const engine::Vec2 size = _picture->GetNaturalSize();
    // A picture without a size would make the division below meaningless, so the title is then
    // left as it is.
    if (size.x > 0 && size.y > 0) {
        // The picture's whole height, so that its logo and its ground stay on any screen; a
        // screen wider than it shows it enlarged and dimmed at the sides.
        const float fit = screen.y / size.y;
        // A picture 1600 units high on a screen of 1280 is scaled by 0.8.
        _picture->SetScale(fit);
        _backdrop->Cover(screen, fit);
        _logo->SetScale(fit);
        // Measured from the picture's centre with y up: half its height, less the rows above the
        // logo, less half the logo. For heights of 1600 and 300 at scale 0.8 that is (800 - 90 -
        // 150) * 0.8 = 448.
        _logo->SetY((size.y / 2 - LOGO_ART_TOP - _logo->GetNaturalSize().y / 2) * fit);
    }
    // There is no about button yet when BuildTitle makes the first call.
    if (_aboutButton)
        _aboutButton->SetX(VisibleSize().x / 2 - ABOUT_BUTTON_RIGHT_MARGIN);
}

void MainMenuPage::OnResized() {
    LayOutTitle();
}

// Turns a rectangle of the picture into page coordinates, whose y is the lower edge. In an 800 x
// 1600 picture at scale 1, a box at 100, 50 that is 200 high starts at x = 100 - 400 = -300 and y
// = 800 - 50 - 200 = 550.
engine::Rect MainMenuPage::LogoBounds() const {
    const float scale = _picture->GetScale();
    const engine::Vec2 size = _picture->GetNaturalSize();
    // Picture pixels are counted from its top left, y down.
    return {(LOGO_IN_PICTURE.x - size.x / 2) * scale,
            (size.y / 2 - LOGO_IN_PICTURE.y - LOGO_IN_PICTURE.height) * scale,
            LOGO_IN_PICTURE.width * scale, LOGO_IN_PICTURE.height * scale};
}

void MainMenuPage::BuildButtons() {
    auto makeButton = [this](const char* element, float y, float delay) {
        auto button = std::make_shared<engine::Button>(element);
        button->SetY(y);
        // Scale 0 hides the button until its delay is over; the settings button starts growing 0.3
        // seconds after the play button.
        button->SetScale(0);
        button->RunTween(
            Tween::To(TweenProperty::Scale, 1.0f, BUTTON_GROW_DURATION, engine::Easing::ExpoOut)
                .Delay(delay));
        AddChild(button);
        return button;
    };
    _playButton = makeButton("play_button", PLAY_BUTTON_Y, 0.3f);
    _settingsButton = makeButton("settings_button", SETTINGS_BUTTON_Y, 0.6f);
    AttachMainButton(_playButton, &MainMenuPage::Play);
    AttachMainButton(_settingsButton, &MainMenuPage::OpenSettings);

    // An invisible tap area over the title. Its release closes the about text when that is shown
    // and counts towards the achievement.
    _discardCreditsButton = std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE);
    _discardCreditsButton->SetSize(TAP_AREA_WIDTH, TAP_AREA_HEIGHT);
    _discardCreditsButton->SetY(TAP_AREA_Y);
    _discardCreditsButton->SetAlpha(0);
    AddChild(_discardCreditsButton);
    _subscriptions.push_back(_discardCreditsButton->ReleaseEvent.Subscribe(
        [this](engine::Button&) { HandleQuoxlePressed(); }));
}

// Wires up a button that grows while pressed and calls onRelease when let go on it. The condition
// is tested at the press and again at the release, since a popup may open or the button be
// disabled in between.
void MainMenuPage::AttachMainButton(const std::shared_ptr<engine::Button>& button,
                                    void (MainMenuPage::*onRelease)()) {
    auto acts = [this](engine::Button& b) { return !_isDisplayingPopup && b.IsEnabled(); };
    _subscriptions.push_back(button->PressEvent.Subscribe([acts](engine::Button& b) {
        if (!acts(b))
            return;
        AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED);
        ScaleTo(b, PRESSED_SCALE, PRESS_DURATION);
    }));
    // Has no condition, so a button that grew shrinks back even if a popup has opened meanwhile.
    _subscriptions.push_back(button->ReleaseOutsideEvent.Subscribe(
        [](engine::Button& b) { ScaleTo(b, 1, PRESS_DURATION); }));
    _subscriptions.push_back(
        button->ReleaseEvent.Subscribe([this, acts, onRelease](engine::Button& b) {
            if (!acts(b))
                return;
            // The scaling comes before the action, which may leave the page.
            ScaleTo(b, 1, PRESS_DURATION);
            (this->*onRelease)();
        }));
}

void MainMenuPage::BuildAboutButton() {
    _aboutButton = std::make_shared<engine::Button>("start-screen-about");
    const float height = _aboutButton->GetHeight();
    // Starts above the screen: with its centre at 640 plus its height, its lower edge is half its
    // height beyond the top.
    _aboutButton->SetPosition(VisibleSize().x / 2 - ABOUT_BUTTON_RIGHT_MARGIN,
                              height + TOP_OF_SCREEN);
    // Slides down until its upper edge is 15 units below the top of the screen; a button 50 high
    // ends at 640 - 15 - 25 = 600.
    _aboutButton->RunTween(Tween::To(TweenProperty::Y,
                                     TOP_OF_SCREEN - ABOUT_TOP_MARGIN - height / 2, 1.0f,
                                     engine::Easing::ExpoOut)
                               .Delay(1.0f));
    AddChild(_aboutButton);
    _subscriptions.push_back(_aboutButton->PressEvent.Subscribe([this](engine::Button& b) {
        if (_isDisplayingPopup)
            return;
        AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED);
        // ScaleTo would stop the slide-in too, which lasts until two seconds after the page was
        // built, so the scale gets a tween of its own here and in the two handlers below.
        b.RunTween(Tween::To(TweenProperty::Scale, ABOUT_PRESSED_SCALE, PRESS_DURATION,
                             engine::Easing::ElasticOut));
    }));
    _subscriptions.push_back(_aboutButton->ReleaseEvent.Subscribe([this](engine::Button& b) {
        if (_isDisplayingPopup)
            return;
        if (_isDisplayingAbout)
            DisplayMenu();
        else
            DisplayAbout();
        b.RunTween(
            Tween::To(TweenProperty::Scale, 1.0f, PRESS_DURATION, engine::Easing::ElasticOut));
    }));
    _subscriptions.push_back(_aboutButton->ReleaseOutsideEvent.Subscribe([](engine::Button& b) {
        b.RunTween(
            Tween::To(TweenProperty::Scale, 1.0f, PRESS_DURATION, engine::Easing::ElasticOut));
    }));
}

// A tap that closes the about text still plays the sound and is counted.
void MainMenuPage::HandleQuoxlePressed() {
    if (_isDisplayingPopup)
        return;
    if (_isDisplayingAbout)
        DisplayMenu();
    AudioManager::PlaySurpriseSound();
    ++_nbTimesQuoxlePressed;
    // Tests for at least the number of taps, while the flag set with the first report keeps later
    // taps from reporting again.
    if (_nbTimesQuoxlePressed >= NB_TAPS_FOR_ACHIEVEMENT && !_isReportingQuoxlePressedAchievement) {
        _isReportingQuoxlePressedAchievement = true;
        AchievementsManager::CompleteAchievement(AchievementEnum::AliensBasher);
    }
}

void MainMenuPage::DisplayAbout() {
    _isDisplayingAbout = true;
    for (const auto& button : {_playButton, _settingsButton}) {
        // Disabling also makes the condition in AttachMainButton fail, so the faded buttons cannot
        // start their actions.
        button->SetEnabled(false);
        button->RunTween(Tween::To(TweenProperty::Alpha, 0.0f, FADE_DURATION));
    }
    // DisplayMenu's fade-out ends by emptying and removing this container. Its tween has to be
    // stopped before the container is filled again, or the new text would vanish with it.
    if (_aboutContainer) {
        // Still fading out from the last time: take it back.
        _aboutContainer->StopAllTweens();
        _aboutContainer->RemoveAllChildren();
    } else {
        _aboutContainer = std::make_shared<engine::Node>();
        AddChild(_aboutContainer);
    }
    _aboutContainer->SetAlpha(0);
    auto addLabel = [this](const char* key, float y, float scale) {
        auto label = std::make_shared<UIShadowedLabel>(key);
        label->SetY(y);
        label->SetScale(scale);
        _aboutContainer->AddChild(label);
    };
    addLabel("about_designed_developed", -146, 0.65f);
    addLabel("about_by_velmora", -196, 0.65f);
    auto logo = std::make_shared<engine::Button>("logo_velmora");
    logo->SetY(-370);
    _aboutContainer->AddChild(logo);
    addLabel("about_thank_you", -505, 0.8f);
    addLabel("about_for_playing", -550, 0.8f);
    // The delay of 0.4 seconds outlasts the buttons' fade of 0.3, so the text appears after they
    // have gone.
    _aboutContainer->RunTween(
        Tween::To(TweenProperty::Alpha, 1.0f, FADE_DURATION).Delay(FADE_IN_DELAY));
}

// Undoes DisplayAbout: the text fades out and is then removed, while the buttons come back after
// the same 0.4 second delay.
void MainMenuPage::DisplayMenu() {
    _isDisplayingAbout = false;
    if (_aboutContainer) {
        _aboutContainer->StopAllTweens();
        _aboutContainer->RunTween(
            Tween::To(TweenProperty::Alpha, 0.0f, FADE_DURATION).OnComplete([this] {
                if (!_aboutContainer)
                    return;
                _aboutContainer->RemoveAllChildren();
                // Moving it to a local empties the member first and keeps the node alive to the
                // end of this callback, which one of the node's own tweens is running.
                auto container = std::move(_aboutContainer);
                container->RemoveFromParent();
            }));
    }
    for (const auto& button : {_playButton, _settingsButton}) {
        button->SetEnabled(true);
        button->RunTween(Tween::To(TweenProperty::Alpha, 1.0f, FADE_DURATION).Delay(FADE_IN_DELAY));
    }
}

// Sends a player who has won a level to the world selection and any other straight into level 1 of
// world 1. If that level is missing, the error is logged and the menu stays.
void MainMenuPage::Play() {
    if (_isQuitting)
        return;
    MenuAtlases::SwapToCurrentWorldTheme();
    // A new player until a level is won (1-1 first of all): pausing its lesson already stores
    // an unwon state.
    if (UserDataManager::HasWonACampaignLevel()) {
        Navigator().GoToPage(PageEnum::WorldSelectionPage, nullptr, GamePageModeEnum::Game, -1, -1);
        return;
    }
    // The very first game goes straight into the first level.
    AssetsManager::SetCurrentWorld(1);
    std::shared_ptr<CampaignLevel> firstLevel =
        AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->GetLevel(1) : nullptr;
    if (!firstLevel) {
        DebugHelper::LogError("Play: world 1 has no first level");
        return;
    }
    DebugHelper::Log("First game: level 1-1", true);
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(*AssetsManager::CurrentWorld);
    Navigator().GoToPage(PageEnum::GamePage, firstLevel, GamePageModeEnum::Game, -1, -1);
}

void MainMenuPage::OpenSettings() {
    // Kept so that CloseSettings can tell whether the language was changed.
    _languageBeforeSettings = Config::Language;
    _isDisplayingPopup = true;
    _settingsPopup = std::make_shared<SettingsPage>();
    Popups().Open(_settingsPopup, [this](const std::string&) { CloseSettings(); });
    // The panel covers the name but for the tops of its letters.
    _logo->StopAllTweens();
    _logo->RunTween(Tween::To(TweenProperty::Alpha, 0.0f, FADE_DURATION));
}

void MainMenuPage::CloseSettings() {
    _settingsPopup.reset();
    _isDisplayingPopup = false;
    // The page is replaced by a new one of its kind, so there is no need to bring back the button
    // and the logo of this one.
    if (Config::Language != _languageBeforeSettings) {
        // Every text of the page is built again in the new language.
        Navigator().GoToPage(PageEnum::MainMenuPage, nullptr, GamePageModeEnum::Game, -1, -1);
        return;
    }
    _settingsButton->SetScale(1);
    // If the popup closes within 0.3 seconds the fade-out is still running; stopping it leaves a
    // single tween on the alpha.
    _logo->StopAllTweens();
    _logo->RunTween(Tween::To(TweenProperty::Alpha, 1.0f, FADE_DURATION));
}

// Takes one step back at a time: the about text is closed first, and the next press asks whether
// to quit.
void MainMenuPage::HandleBackKey() {
    if (_isQuitting || _isDisplayingPopup)
        return;
    if (_isDisplayingAbout) {
        DisplayMenu();
        return;
    }
    OpenConfirmQuit();
}

void MainMenuPage::OpenConfirmQuit() {
    _isDisplayingPopup = true;
    _isConfirmQuitDisplayed = true;
    _confirmMessageBox = std::make_shared<UITwoButtonsMessageBox>(
        "confirm_title_label", LocalisationHelper::Get("confirm_quit"), 540, 615,
        Config::DEFAULT_FONT_SCALE, "#000000");
    // The first callback receives the player's answer as a code. The second takes the box away
    // without one and so never quits.
    Popups().Open(
        _confirmMessageBox,
        [this](const std::string& code) {
            // Must come before QuitGame, which sets _isDisplayingPopup again to block the buttons
            // during the fade; the other way round this would unblock them.
            CloseConfirmQuit();
            if (code == Config::POPUP_RETURN_CODE_YES)
                QuitGame();
        },
        PopupKindEnum::MessageBox,
        [this] {
            // At once, unless the player has already answered.
            if (_confirmMessageBox && !_confirmMessageBox->IsClosing()) {
                // Dismiss needs the box, so the page lets go of its pointer only afterwards.
                Popups().Dismiss(*_confirmMessageBox);
                CloseConfirmQuit();
            }
        });
}

void MainMenuPage::CloseConfirmQuit() {
    _confirmMessageBox.reset();
    _isConfirmQuitDisplayed = false;
    _isDisplayingPopup = false;
}

// Leaves both flags set, so the back key and the buttons stay without effect until the application
// quits, 0.5 + 0.2 = 0.7 seconds later.
void MainMenuPage::QuitGame() {
    _isQuitting = true;
    _isDisplayingPopup = true;
    AudioManager::StopSoundEffects();
    AudioManager::StopMusic();
    RunTween(Tween::To(TweenProperty::Alpha, 0.0f, QUIT_FADE_DURATION)
                 .ThenWait(QUIT_WAIT)
                 .OnComplete([] {
                     if (auto* application = engine::Application::Current())
                         application->Quit();
                 }));
}

// The update handler and the subscriptions go first, so that no event reaches the page while it is
// being taken apart.
void MainMenuPage::Destroy() {
    _update.Cancel();
    _subscriptions.clear();
    Popups().CloseAll();
    _settingsPopup.reset();
    _confirmMessageBox.reset();
    // Comes before the children are removed, since nodes no longer in the tree would not be
    // reached. It also drops the pending end of the about text's fade, which uses the page.
    StopAllTweensInTree();
    RemoveAllChildren();
    _aboutContainer.reset();
    if (auto* application = engine::Application::Current())
        application->GetRenderContext().ClearBatches();
}
