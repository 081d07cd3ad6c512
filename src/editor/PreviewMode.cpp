/*
 * Puts the preview's controls over the game page and handles the two ways out of it. BuildViews
 * adds a pulsing shade, the title, the help text and two round buttons to the page's layer. The
 * list button goes straight to level selection, while the ticket button either unlocks the level
 * and opens it for play or, without enough points, shows a message box.
 */
#include "editor/PreviewMode.h"

#include "content/LocalisationHelper.h"
#include "engine/AtlasManager.h"
#include "engine/Tween.h"
#include "model/Config.h"
#include "ui/UIShadowedLabel.h"
#include "ui/UITwoButtonsMessageBox.h"
#include "userdata/UserDataManager.h"
#include "views/GamePageLayout.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr const char* MESSAGE_TEXT_COLOR = "#000000";
constexpr float HELP_Y = -430;

}  // namespace

void PreviewMode::BuildViews(engine::Vec2 screen) {
    engine::Node& layer = _page.Layer;
    // A white sprite tinted black, its alpha swinging between 0.25 and 0.3. It is added first, so
    // the title, help and buttons added later lie above it and are not darkened.
    _shade = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    _shade->SetSize(screen.x, screen.y);
    _shade->SetColor(engine::Color{0, 0, 0, 1});
    _shade->SetAlpha(0.25f);
    _shade->RunTween(
        Tween::To(TweenProperty::Alpha, 0.3f, 0.3f).Repeat(Tween::Forever, engine::LoopMode::Yoyo));
    layer.AddChild(_shade);
    auto title = std::make_shared<UIShadowedLabel>("preview_mode_title");
    title->SetY(590);
    layer.AddChild(title);
    // Under the board, above the play ticket it speaks of: over the title it would cover the
    // board's top row.
    auto help = std::make_shared<UIShadowedLabel>("preview_mode_help");
    help->SetY(HELP_Y);
    help->SetScale(Config::SMALL_FONT_SCALE);
    layer.AddChild(help);
    auto list = std::make_shared<UIRoundButton>("icon_list", "Poc");
    list->SetPosition(-GamePageLayout::SIDE_BUTTON_X, GamePageLayout::EDITOR_BUTTONS_Y);
    _subscriptions.push_back(list->Button->ReleaseEvent.Subscribe([this](engine::Button&) {
        _page.Navigator.GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game, -1,
                                 -1);
    }));
    layer.AddChild(list);
    _playTicketButton = std::make_shared<UIRoundButton>("icon_play_ticket", "Pic");
    // The ticket that its press spends.
    _playTicketButton->AddCost(1);
    _playTicketButton->SetPosition(GamePageLayout::SIDE_BUTTON_X, GamePageLayout::EDITOR_BUTTONS_Y);
    _subscriptions.push_back(_playTicketButton->Button->ReleaseEvent.Subscribe(
        [this](engine::Button&) { PlayTicketButton_SignalRelease(); }));
    layer.AddChild(_playTicketButton);
}

void PreviewMode::OnResized(engine::Vec2 screen) {
    // A resize may come before BuildViews has made the shade. Only the shade depends on the screen
    // size; the other views keep the fixed positions they were given.
    if (_shade) {
        _shade->SetSize(screen.x, screen.y);
    }
}

void PreviewMode::PlayTicketButton_SignalRelease() {
    if (UserDataManager::HasEnoughDeparturePermitPoints()) {
        // The unlocking comes before the page change, so the game page opens on a level that is
        // already unlocked. _level is dereferenced here and must be set before the button can be
        // pressed.
        UserDataManager::UnlockChallengeLevel(*_level);
        _page.Navigator.GoToPage(PageEnum::GamePage, _level, GamePageModeEnum::Game, -1, -1);
        return;
    }
    // Pressing again while a message box is open does nothing, which keeps boxes from piling up.
    if (_page.Popups.IsOpen(PopupKindEnum::MessageBox)) {
        return;
    }
    auto box = std::make_shared<UITwoButtonsMessageBox>(
        "", LocalisationHelper::Get("need_more_departure_points"), 720, 650, 1, MESSAGE_TEXT_COLOR);
    _page.Popups.Open(box, {}, PopupKindEnum::MessageBox);
}
