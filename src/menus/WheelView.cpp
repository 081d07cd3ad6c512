/*
 * Runs the daily wheel as a popup whose state is decided in ManageState: the play button if no
 * spin has been counted today, the retry text otherwise. Play draws the prize, has it credited,
 * and then turns the wheel to a rotation picked to match it, so the animation never decides the
 * outcome. When the wheel stops, DisplayResult shows the prize and hands back to ManageState. The
 * current prize and the spinning flag are the state these steps share.
 */
#include "menus/WheelView.h"

#include <string>

#include "content/AudioManager.h"
#include "content/SimpleAnimatedSprite.h"
#include "engine/Easing.h"
#include "engine/Sprite.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "model/Item.h"
#include "ui/UILabel.h"
#include "userdata/UserDataManager.h"
#include "views/PassengerControl.h"
#include "views/VehicleControl.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

// Inside the panel's inner border, above the wheel.
constexpr float TITLE_Y = 432;
constexpr float TITLE_SCALE = 1.2f;
// The icons hang this many of their heights below the point they turn about, the wheel's centre.
constexpr float ICON_ANCHOR_Y = 2.17f;
constexpr float HALO_DELAY = 0.2f;
constexpr float CENTRE_ITEM_SIZE = 160;
constexpr float PLAY_BUTTON_Y = -300;
// Narrower than the panel, so that the text wraps inside it.
constexpr float RETRY_LABEL_WIDTH = 560;
// Almost at the play button's height, since the two take turns in the same place and are never
// shown together.
constexpr float RETRY_LABEL_Y = -308;
constexpr float CLOSE_BUTTON_Y = -450;
constexpr float PRIZE_SCALE = 2.5f;
constexpr float PRIZE_Y = -200;
constexpr float WIN_VOLUME = 0.5f;

// Anything but a hint gives the ticket icon, so a draw with no prize must be sorted out before
// calling this, as DisplayResult does.
const char* PrizeIcon(int price) {
    return price == WheelPrize::PRICE_HINT ? "icon_hint" : "icon_play_ticket";
}

}  // namespace

WheelView::WheelView() {
    // The table is filled once here and reused for each draw.
    BuildLookupTable();
}

void WheelView::BuildLookupTable() {
    _lookupTable = WheelPrize::BuildLookupTable();
}

void WheelView::Create() {
    BasePopup::Create();
    // The content comes first, because ManageState shows or hides the button and the label created
    // there.
    BuildContent();
    ManageState();
}

void WheelView::BuildContent() {
    // The textured picture takes the place of the standard panel.
    _background->RemoveFromParent();
    AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));

    auto title = std::make_shared<UILabel>("wheel_title");
    title->SetY(TITLE_Y);
    title->SetScale(TITLE_SCALE);
    title->SetColor(engine::Color::White());
    AddChild(title);

    // The disc and its icons share one node, so a single rotation turns them together. The halo,
    // the vehicle and the passenger are added to the popup itself and stay still.
    _wheelContainer = std::make_shared<engine::Node>();
    _wheelContainer->SetY(WHEEL_Y);
    _wheelContainer->AddChild(std::make_shared<engine::Sprite>("wheel"));
    for (const auto& [element, angle] :
         {std::pair{"icon_play_ticket", WheelPrize::PLAY_TICKET_1_ANGLE},
          std::pair{"icon_play_ticket", WheelPrize::PLAY_TICKET_2_ANGLE},
          std::pair{"icon_hint", WheelPrize::HINT_ANGLE}}) {
        auto icon = std::make_shared<engine::Sprite>(element);
        icon->SetAnchor(0.5f, ICON_ANCHOR_Y);
        // With the anchor outside the picture, turning an icon carries it around the wheel's
        // centre. An icon is back at angle 0 when its own angle and the wheel's rotation add up to
        // whole turns: for the hint, 288 + 1152 = 1440, four turns. These angles must therefore
        // agree with the rotations in WheelPrize.
        icon->SetRotation(angle);
        _wheelContainer->AddChild(icon);
    }
    AddChild(_wheelContainer);

    auto halo = std::make_shared<SimpleAnimatedSprite>(std::vector<std::string>{"halo_1", "halo_2"},
                                                       HALO_DELAY);
    halo->SetAnchor(0.5f, 1.0f);
    halo->SetY(WHEEL_Y);
    AddChild(halo);

    auto vehicle = std::make_shared<VehicleControl>(
        std::make_shared<Vehicle>(std::make_shared<const Trait>('1')), 0, 0, CENTRE_ITEM_SIZE,
        CENTRE_ITEM_SIZE, true);
    vehicle->SetY(WHEEL_Y);
    AddChild(vehicle);
    auto passenger = std::make_shared<PassengerControl>(
        std::make_shared<Passenger>(std::make_shared<const Trait>('1')), 0, 0, CENTRE_ITEM_SIZE,
        CENTRE_ITEM_SIZE, true);
    passenger->SetY(WHEEL_Y);
    AddChild(passenger);

    _playButton = std::make_shared<UIButton>("wheel_play", Config::SOUND_BUTTON_PRESSED);
    _playButton->SetY(PLAY_BUTTON_Y);
    // Hidden, like the retry text, until ManageState has chosen between them.
    _playButton->SetVisible(false);
    AddChild(_playButton);

    _retryLabel = std::make_shared<UIHtmlLabel>(
        "wheel_retry", RETRY_LABEL_WIDTH,
        "text-scale='" + std::to_string(Config::MEDIUM_FONT_SCALE) + "'",
        engine::TextAlignment::Center);
    _retryLabel->SetY(RETRY_LABEL_Y);
    _retryLabel->SetVisible(false);
    AddChild(_retryLabel);

    _closeButton = std::make_shared<engine::Button>("button_cancel");
    _closeButton->SetY(CLOSE_BUTTON_Y);
    AddChild(_closeButton);

    _subscriptions.push_back(
        _playButton->ReleaseEvent.Subscribe([this](engine::Button&) { Play(); }));
    // Closing reacts to the press, while playing waits for the release.
    _subscriptions.push_back(_closeButton->PressEvent.Subscribe(
        [this](engine::Button& button) { HandleButtonSignalPress(button); }));
}

void WheelView::Destroy() {
    _subscriptions.clear();
    // Otherwise it is the end of the spin's tween that clears this flag, and a page closed in
    // mid-spin may not get that far.
    _isSpinning = false;
    BasePopup::Destroy();
}

void WheelView::ManageState() {
    // Forgets the last prize, so a caller that still needs it, such as DisplayResult for the icon,
    // must read it before coming here.
    _price = WheelPrize::NO_PRICE;
    // Has to run before the count of tries is read below.
    UserDataManager::CheckWheelData();
    DebugHelper::Log(
        "Wheel last play date : " + std::to_string(UserDataManager::WheelLastPlayDate) +
            ", Nb tries today : " + std::to_string(UserDataManager::WheelNbTriesToday),
        true);
    const bool canSpin = UserDataManager::WheelNbTriesToday == 0;
    _playButton->SetVisible(canSpin);
    _retryLabel->SetVisible(!canSpin);
}

void WheelView::Play() {
    // The button's visibility doubles as the permission to spin: ManageState hides it once today's
    // try is used, and the line below hides it for the length of the spin.
    if (_isSpinning || !_playButton->IsVisible())
        return;
    _playButton->SetVisible(false);
    _price = WheelPrize::Draw(_lookupTable);
    ManagePrice();
    const float rotation = WheelPrize::StopRotation(_price);
    _isSpinning = true;
    // The tween's target is an absolute rotation, so the wheel must start from 0. Left at 1152 by
    // an earlier spin, it would move just 108 degrees to reach 1260.
    _wheelContainer->SetRotation(0);
    _wheelContainer->RunTween(
        Tween::To(TweenProperty::Rotation, rotation, SPIN_DURATION, engine::Easing::ExpoOut)
            .OnComplete([this] {
                // From here the back key closes the page again, even while the prize is still
                // being shown.
                _isSpinning = false;
                DisplayResult();
            }));
    AudioManager::PlaySoundEffect("wheel-sound");
}

void WheelView::DisplayResult() {
    if (_price == WheelPrize::NO_PRICE) {
        // With nothing to animate, the page returns to its resting state at once; after a win this
        // waits until the icon has finished.
        ManageState();
        AudioManager::PlaySoundEffect("wheel-lost", 1.0f);
        return;
    }
    auto icon = std::make_shared<engine::Sprite>(PrizeIcon(_price));
    // Starts invisible and fades in while it grows and moves down.
    icon->SetAlpha(0);
    AddChild(icon);
    // The three tweens share one duration and one loop, so they move as one and the completion set
    // on the last of them stands for all. The yoyo loop brings each property back towards its
    // starting value.
    icon->RunTween(Tween::To(TweenProperty::Alpha, 1, PRIZE_DURATION, engine::Easing::ElasticOut)
                       .Repeat(2, engine::LoopMode::Yoyo));
    icon->RunTween(
        Tween::To(TweenProperty::Scale, PRIZE_SCALE, PRIZE_DURATION, engine::Easing::ElasticOut)
            .Repeat(2, engine::LoopMode::Yoyo));
    // The callback belongs to the icon's own tween, so a shared pointer in it would make the icon
    // keep itself alive. The weak one does not extend its life.
    std::weak_ptr<engine::Sprite> weakIcon = icon;
    icon->RunTween(Tween::To(TweenProperty::Y, PRIZE_Y, PRIZE_DURATION, engine::Easing::ElasticOut)
                       .Repeat(2, engine::LoopMode::Yoyo)
                       .OnComplete([this, weakIcon] {
                           if (auto done = weakIcon.lock())
                               done->RemoveFromParent();
                           // The retry text or the play button appears only now, so it does not
                           // show under the moving prize.
                           ManageState();
                       }));
    AudioManager::PlaySoundEffect("wheel-win", WIN_VOLUME);
}

// The prize is credited in the same write as the spin's count, before the wheel turns: a quit or
// a close during the spin keeps both; the stop only shows it.
void WheelView::ManagePrice() {
    switch (_price) {
        case WheelPrize::PRICE_HINT:
            UserDataManager::StartWheelSpin(RewardTypeEnum::Hint);
            break;
        // A play ticket on the wheel is credited as a departure permit point.
        case WheelPrize::PRICE_PLAY_TICKET:
            UserDataManager::StartWheelSpin(RewardTypeEnum::DeparturePermitPoint);
            break;
        default:
            // A losing spin is recorded too, with no reward, so it uses up the day's try like a
            // winning one.
            UserDataManager::StartWheelSpin(std::nullopt);
            break;
    }
}

void WheelView::HandleButtonSignalPress(engine::Button& button) {
    if (&button != _closeButton.get())
        return;
    // The close button is a plain engine button, so its sound is played here, whereas the play
    // button was given its sound when built.
    AudioManager::PlaySoundEffect(Config::SOUND_BUTTON_PRESSED);
    RaiseClosePopupEvent(std::nullopt);
}

// Unlike the close button, the back key does nothing while the wheel turns. Otherwise it goes
// through the same handler, with the same sound and the same close event.
void WheelView::HandleBackKey() {
    if (_isSpinning)
        return;
    HandleButtonSignalPress(*_closeButton);
}
