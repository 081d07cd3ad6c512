/*
 * Stacks three sprites for an alien, body, eyes and symbol, and runs its blink as a small timer.
 * While the control is on a stage, a scheduled update feeds each frame's duration to StepBlink,
 * which swaps the eye picture and hides the symbol while the eyes are shut. ResetBlink draws new
 * random timings after each blink, so aliens do not blink in step.
 */
#include "views/PassengerControl.h"

#include <string>

#include "content/AssetsManager.h"
#include "engine/Random.h"
#include "model/Config.h"

namespace {

// The symbol is drawn on a 160-unit alien picture.
constexpr float PICTURE_SIZE = 160;

}  // namespace

PassengerControl::PassengerControl(std::shared_ptr<::Passenger> passenger, int row, int col,
                                   float width, float height, bool dontUseColorblind)
    : Passenger(std::move(passenger)),
      Row(row),
      Col(col),
      Width(width),
      Height(height),
      _dontUseColorblind(dontUseColorblind) {
    const Theme& theme = AssetsManager::CurrentTheme();
    // -1 marks a passenger without a trait, whose body keeps the sprite's own colour.
    const int index = Passenger->GetTrait() ? Passenger->GetTrait()->Index() : -1;

    BGSprite = std::make_shared<engine::Sprite>(theme.PassengerBGElementName());
    BGSprite->SetSize(width, height);
    if (index >= 0) {
        // Five colours are used in turn, so index 6 gets the same colour as index 1.
        BGSprite->SetColor(theme.LevelColors()[static_cast<size_t>(index % 5)]);
    }
    AddChild(BGSprite);

    OverlaySprite = std::make_shared<engine::Sprite>(theme.PassengerOverlaysElementName()[0]);
    OverlaySprite->SetSize(width, height);
    AddChild(OverlaySprite);

    const bool showsSymbol = Config::ColorblindMode && !dontUseColorblind;
    _blindSprite = std::make_shared<engine::Sprite>(
        "blind_vision_" + (showsSymbol ? std::to_string(index + 1) : std::string("null")));
    // Offsets measured on the picture scale with the cell: at a width of 80 the symbol is 48 / 160
    // * 80 = 24 wide.
    _blindSprite->SetSize(48 / PICTURE_SIZE * width, 46 / PICTURE_SIZE * height);
    _blindSprite->SetPosition(-4 / PICTURE_SIZE * width,
                              (showsSymbol ? 20 : 18) / PICTURE_SIZE * height);
    AddChild(_blindSprite);

    ResetBlink();
}

std::shared_ptr<PassengerControl> PassengerControl::Clone() const {
    // The copy shares the Passenger but draws its own blink timings, and scale and running tweens
    // are not carried over.
    auto clone =
        std::make_shared<PassengerControl>(Passenger, Row, Col, Width, Height, _dontUseColorblind);
    clone->SetPosition(GetPosition());
    return clone;
}

void PassengerControl::OnAddedToStage() {
    _update = ScheduleUpdate([this](float dt) { StepBlink(dt); });
}

void PassengerControl::OnRemovedFromStage() {
    // Stops the timer off stage; _time is kept, so the blink resumes where it paused when the
    // control returns.
    _update.Cancel();
}

void PassengerControl::ResetBlink() {
    _time = 0;
    _timeForBlink = engine::Random::Range(2, 15);
    _blinkDuration = engine::Random::Range(0.1f, 0.3f);
}

bool PassengerControl::IsBlinking() const {
    return OverlaySprite->GetElementName() ==
           AssetsManager::CurrentTheme().PassengerOverlaysElementName()[1];
}

void PassengerControl::ShowOpenEyes() {
    const std::string& openEyes = AssetsManager::CurrentTheme().PassengerOverlaysElementName()[0];
    if (OverlaySprite->GetElementName() != openEyes) {
        OverlaySprite->SetElement(openEyes);
    }
}

void PassengerControl::StepBlink(float dt) {
    _time += dt;
    // With a wait of 5 s and a duration of 0.2 s, the eyes are shut from 5 s to 5.2 s, then open
    // and the count restarts. The later limit is tested first because it also satisfies the
    // earlier one.
    if (_time >= _timeForBlink + _blinkDuration) {
        ShowOpenEyes();
        _blindSprite->SetVisible(true);
        ResetBlink();
    } else if (_time >= _timeForBlink) {
        const std::string& closedEyes =
            AssetsManager::CurrentTheme().PassengerOverlaysElementName()[1];
        if (OverlaySprite->GetElementName() != closedEyes) {
            OverlaySprite->SetElement(closedEyes);
        }
        _blindSprite->SetVisible(false);
    } else {
        ShowOpenEyes();
    }
}
