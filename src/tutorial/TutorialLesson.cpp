/*
 * Runs a tutorial as a cycle: DisplayTutorialExplanations opens a card, a touch closes it through
 * HandleTouchBegan and brings up the order, and ValidateMove or UseHint completes the step in the
 * script. The page then calls AwaitNextStep after a move, while UseHint schedules the next card
 * itself. The host's game is switched off while a card is awaited or read and on again when it is
 * dismissed. Delayed work runs on one clock node and captures the lesson, so
 * UnloadLastTutorialAtlas has to cancel it before the lesson goes away.
 */
#include "tutorial/TutorialLesson.h"

#include "engine/AtlasManager.h"
#include "engine/Easing.h"
#include "engine/Resources.h"
#include "model/DebugHelper.h"
#include "ui/TutorialScreen.h"
#include "ui/UIHtmlLabel.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

// Half the length of the arrow's run: it starts this far on one side of the centre and ends as far
// on the other, 660 units in all.
constexpr float ARROW_RUN = 330;
constexpr float ARROW_RISE = 370;
constexpr float ARROW_RUN_DURATION = 1.9f;
// How far back from its target an arrow placed at a fixed point starts.
constexpr float ARROW_BOB = 50;
constexpr float ARROW_BOB_DURATION = 0.4f;
constexpr float HINT_ARROW_X = 280;
// Just above the hint button (at -552), not on the board.
constexpr float HINT_ARROW_Y = -395;
constexpr float HINT_ARROW_LOW_Y = -445;
// Just above the result's replay button (at -447), clear of the grade tile; the captions on
// either side of the arrow.
constexpr float RESTART_ARROW_Y = -320;
constexpr float RESTART_LABEL_X = 185;
constexpr float RESTART_LABEL_Y = -295;
constexpr float RESTART_LABEL_WIDTH = 300;
constexpr float RESTART_LABEL_SCALE = 0.65f;
constexpr float RESTART_LABEL_ROTATION = 7;
constexpr float RESTART_LABELS_DELAY = 1;
constexpr float RESTART_LABELS_DURATION = 0.5f;
constexpr const char* RESTART_LABEL_STYLE = "text-color='#FFFFFF'";

// The arrow picture points right when unrotated, and positive angles turn it clockwise.
float RotationOf(DirectionEnum direction) {
    switch (direction) {
        case DirectionEnum::Left:
            return 180;
        case DirectionEnum::Right:
            return 0;
        case DirectionEnum::Up:
            return -90;
        case DirectionEnum::Down:
            return 90;
    }
    return 0;
}

}  // namespace

// The host is kept by reference and must outlive the lesson.
TutorialLesson::TutorialLesson(TutorialHost& host, int tutorialID, std::vector<TutorialStep> steps)
    : _host(host), _tutorialID(tutorialID), _script(std::move(steps)) {}

TutorialLesson::~TutorialLesson() {
    // A card never reached leaves no decoded pictures behind.
    engine::AtlasManager::DropPreload(_preloadedAtlas);
}

// Creates the clock on first use and adds it again whenever it is not a child of the host's layer,
// as after UnloadLastTutorialAtlas, which removes the node but keeps it.
engine::Node& TutorialLesson::Clock() {
    if (!_clock) {
        _clock = std::make_shared<engine::Node>();
    }
    if (_clock->GetParent() != &_host.TutorialLayer()) {
        _host.TutorialLayer().AddChild(_clock);
    }
    return *_clock;
}

// Play stops at once, even when the card waits for the move to finish, so no second move can slip
// in during the delay.
void TutorialLesson::AwaitNextStep(bool afterMove) {
    _host.SetTutorialGameActive(false);
    if (afterMove) {
        Clock().Wait(TutorialScript::DELAY_AFTER_MOVE, [this] { DisplayTutorialExplanations(); });
    } else {
        DisplayTutorialExplanations();
    }
}

// Lets go of the container before it has faded, so that NewShadowContainer starts a fresh one
// instead of reviving this one. The wait holds only a weak pointer, because the layer may drop the
// node first.
void TutorialLesson::FadeOutShade() {
    if (!_shadowContainer) {
        return;
    }
    // The shade fades away; whatever comes next builds its own.
    std::weak_ptr<engine::Node> fading = _shadowContainer;
    _shadowContainer->StopAllTweens();
    _shadowContainer->RunTween(Tween::To(TweenProperty::Alpha, 0, SHADOW_FADE_OUT_DURATION));
    Clock().Wait(SHADOW_FADE_OUT_DURATION, [fading] {
        if (auto node = fading.lock()) {
            node->RemoveFromParent();
        }
    });
    _shadowContainer.reset();
}

// Closes what belongs to the finished step and opens the next card. The script decides, through
// the CardChange, whether the card is replaced, which atlas comes and goes, and how long to wait.
void TutorialLesson::DisplayTutorialExplanations() {
    _host.SetTutorialGameActive(false);
    FadeOutShade();

    const TutorialScript::CardChange change = _script.BeginStep();
    const TutorialStep* step = _script.CurrentStep();
    // With no step left there is no card to dismiss, so play is given back here; otherwise
    // HideTutorialExplanations does it.
    if (step == nullptr) {
        _host.SetTutorialGameActive(true);
    }
    // The old card goes before its atlas is unloaded, since it shows pictures from it.
    if (change.ReplacesCard && _tutorialExplanationView) {
        _tutorialExplanationView->RemoveFromParent();
        _tutorialExplanationView.reset();
    }
    // Only the atlas this lesson recorded as loaded is unloaded, whatever name the script gives.
    if (!change.AtlasToUnload.empty() && change.AtlasToUnload == _loadedAtlas) {
        engine::AtlasManager::Unload(_loadedAtlas);
        _loadedAtlas.clear();
    }
    if (!change.AtlasToLoad.empty()) {
        // An atlas that is already loaded is not loaded twice, but it is still recorded, so a
        // later step or UnloadLastTutorialAtlas releases it.
        if (!engine::AtlasManager::IsLoaded(change.AtlasToLoad)) {
            engine::AtlasManager::Load(change.AtlasToLoad);
        }
        _loadedAtlas = change.AtlasToLoad;
    }

    if (!_tutorialExplanationView) {
        _tutorialExplanationView = std::make_shared<TutorialExplanationView>();
        _host.TutorialLayer().AddChild(_tutorialExplanationView);
    }
    if (step != nullptr && change.DelayBeforeCard) {
        // The content is set now and only the showing waits. The card may be replaced or dropped
        // in the meantime, so the callback holds it weakly and does nothing to a card that is
        // gone.
        _tutorialExplanationView->SetContent(*step);
        _tutorialExplanationView->BringToFront();
        std::weak_ptr<TutorialExplanationView> card = _tutorialExplanationView;
        Clock().Wait(*change.DelayBeforeCard, [this, card] {
            // The panel is hidden below as well; this second time catches one that was put up
            // during the wait.
            if (_tutorialInstructionView) {
                _tutorialInstructionView->Hide(true);
            }
            if (auto shown = card.lock()) {
                shown->Show();
            }
        });
    }
    if (_tutorialInstructionView) {
        _tutorialInstructionView->Hide(true);
    }
}

// Does nothing unless a card is on screen, so HandleTouchBegan can call it for every touch while a
// card object exists.
void TutorialLesson::HideTutorialExplanations() {
    if (!_tutorialExplanationView || !_tutorialExplanationView->IsDisplayed) {
        return;
    }
    // The next card's pictures decode while the player plays this step.
    const std::string next = _script.NextAtlas();
    // Only one atlas is preloaded at a time: a different one is dropped first, and the same one is
    // not requested again.
    if (!next.empty() && next != _preloadedAtlas) {
        engine::AtlasManager::DropPreload(_preloadedAtlas);
        engine::AtlasManager::Preload({next}, engine::Resources::GetScaleSuffix());
        _preloadedAtlas = next;
    }
    _tutorialExplanationView->Hide();
    DisplayTutorialInstructions();
    _host.SetTutorialGameActive(true);
}

// While the closing card is due, touches are used up, including those that come before it has
// appeared.
bool TutorialLesson::HandleTouchBegan() {
    if (_isDisplayingEpilogueTutorialStep) {
        // Only the closing card, once it is on screen, gives way to the result.
        if (!_tutorialExplanationView || !_tutorialExplanationView->IsDisplayed) {
            return true;
        }
        // Cleared before the result is scheduled, so a second touch during the delay cannot
        // schedule the result again.
        _isDisplayingEpilogueTutorialStep = false;
        _tutorialExplanationView->Hide();
        Clock().Wait(EPILOGUE_RESULT_DELAY, [this] { _host.ShowLevelResultAfterEpilogue(); });
        return true;
    }
    if (_tutorialExplanationView) {
        HideTutorialExplanations();
        // Hiding clears IsDisplayed at once, so this is false and the touch that dismissed the
        // card can go on to become the player's move.
        return _tutorialExplanationView->IsDisplayed;
    }
    return false;
}

// Call it once per attempted move: an accepted move advances the script, so asking again would
// test the same move against the next step. A refused move changes nothing. Without a current
// step, any move is allowed.
bool TutorialLesson::ValidateMove(const Move& move) {
    if (_script.CurrentStep() == nullptr) {
        return true;
    }
    if (!_script.Accepts(move)) {
        return false;
    }
    // The shade stays up for now; DisplayTutorialExplanations fades it when the next card is due.
    HideTutorialInstructions(false);
    _script.Advance();
    return true;
}

// Falls back on the full order when the panel or the shade is not there.
void TutorialLesson::RefuseMove() {
    // The step's panel and shade are on screen already: only the arrow points again.
    if (_tutorialInstructionView && _tutorialInstructionView->IsDisplayed && _shadowContainer) {
        DisplayTutorialArrow();
        return;
    }
    DisplayTutorialInstructions();
}

// Outside a hint step it returns none and leaves the lesson untouched. During one, play stays off
// from here until the next card is dismissed.
std::optional<Move> TutorialLesson::UseHint(float delayBeforeExplanation) {
    if (!_script.ExpectsHint()) {
        return std::nullopt;
    }
    HideTutorialInstructions(false);
    std::optional<Move> hint = _script.UseHint();
    // The hint's arrows play on the board before the next card opens.
    _host.SetTutorialGameActive(false);
    Clock().Wait(delayBeforeExplanation, [this] { DisplayTutorialExplanations(); });
    return hint;
}

// False tells the page that there is no closing card to wait for.
bool TutorialLesson::DisplayEpilogue() {
    if (!_script.HasStepsLeft()) {
        return false;
    }
    HideTutorialInstructions(true);
    DisplayTutorialExplanations();
    // From here on HandleTouchBegan takes the closing branch and DisplayTutorialArrow() draws
    // nothing.
    _isDisplayingEpilogueTutorialStep = true;
    return true;
}

// Builds a new panel each time, then the shade and the arrow that suit the step. A step without an
// instruction gets none of these. One that expects neither a hint nor a move gets the panel alone.
void TutorialLesson::DisplayTutorialInstructions() {
    const TutorialStep* step = _script.CurrentStep();
    if (step == nullptr || step->Instruction.empty()) {
        if (_tutorialInstructionView) {
            _tutorialInstructionView->Hide(true);
        }
        return;
    }
    if (_tutorialInstructionView) {
        _tutorialInstructionView->RemoveFromParent();
    }
    _tutorialInstructionView = std::make_shared<TutorialInstructionView>(step->Instruction);
    _host.TutorialLayer().AddChild(_tutorialInstructionView);
    _tutorialInstructionView->ShowAfter(TutorialScript::DELAY_BEFORE_INSTRUCTION);

    if (step->Step == TutorialStepEnum::UseHint) {
        DisplaySpotlight(HINT_SPOTLIGHT_X, HINT_SPOTLIGHT_Y);
    } else if (step->Move) {
        if (step->Move->IsHorizontal()) {
            ShadowAllButRow(step->Move->RowOrColIndex);
        } else {
            ShadowAllButCol(step->Move->RowOrColIndex);
        }
    }
    // The shade was added to the layer after the panel and would otherwise cover it.
    _tutorialInstructionView->BringToFront();
    DisplayTutorialArrow();
}

// The arrow goes at once either way; `instant` applies only to the panel.
void TutorialLesson::HideTutorialInstructions(bool instant) {
    HideTutorialArrow();
    if (_tutorialInstructionView) {
        _tutorialInstructionView->Hide(instant);
    }
}

// Removes the previous arrow first, so there is at most one. The caller sets the place and adds
// the movement, which runs alongside the fade.
std::shared_ptr<engine::Sprite> TutorialLesson::AddArrow() {
    HideTutorialArrow();
    _tutorialArrow = std::make_shared<engine::Sprite>("tut_arrow");
    _host.TutorialLayer().AddChild(_tutorialArrow);
    _tutorialArrow->SetAlpha(0);
    _tutorialArrow->RunTween(Tween::To(TweenProperty::Alpha, 1, ARROW_FADE_DURATION));
    return _tutorialArrow;
}

// For a hint step the arrow bobs over the button, between -395 and -445. For a move it sweeps
// along the line in the direction to swipe.
void TutorialLesson::DisplayTutorialArrow() {
    const TutorialStep* step = _script.CurrentStep();
    if (_isDisplayingEpilogueTutorialStep || step == nullptr) {
        return;
    }
    if (step->Step == TutorialStepEnum::UseHint) {
        auto arrow = AddArrow();
        arrow->SetRotation(RotationOf(DirectionEnum::Down));
        arrow->SetPosition(HINT_ARROW_X, HINT_ARROW_Y);
        arrow->RunTween(Tween::To(TweenProperty::Y, HINT_ARROW_LOW_Y, ARROW_BOB_DURATION)
                            .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
        return;
    }
    if (!step->Move) {
        return;
    }
    const Move& move = *step->Move;
    auto arrow = AddArrow();
    arrow->SetRotation(RotationOf(move.Direction));
    if (move.IsHorizontal()) {
        // The row's place in the board view, as the arrow's height above it.
        const std::optional<engine::Vec2> square = _host.FirstSquareOfRow(move.RowOrColIndex);
        const float rowY = square ? square->y : 0;
        arrow->SetY(rowY + _host.CellSize().y / 2 + arrow->GetHeight() / 2);
    } else {
        const std::optional<engine::Vec2> square = _host.FirstSquareOfCol(move.RowOrColIndex);
        // The square is given in the board view's coordinates, so the view's own position is added
        // to reach the layer's. Without such a square the arrow keeps to x = 0.
        arrow->SetX(square ? square->x + _host.BoardViewPosition().x : 0);
    }
    TweenProperty property = TweenProperty::X;
    float from = 0;
    // The start lies opposite to the direction, and the tween ends at its negative: Left runs from
    // 330 to -330, Up from -370 to 370.
    switch (move.Direction) {
        case DirectionEnum::Left:
            from = ARROW_RUN;
            break;
        case DirectionEnum::Right:
            from = -ARROW_RUN;
            break;
        case DirectionEnum::Up:
            property = TweenProperty::Y;
            from = -ARROW_RISE;
            break;
        case DirectionEnum::Down:
            property = TweenProperty::Y;
            from = ARROW_RISE;
            break;
    }
    if (property == TweenProperty::X) {
        arrow->SetX(from);
    } else {
        arrow->SetY(from);
    }
    arrow->RunTween(Tween::To(property, -from, ARROW_RUN_DURATION).Repeat(Tween::Forever));
}

// Points at a fixed place and needs no step, so it also serves on the result screen. The arrow
// moves between a spot 50 units back and the target: Down at y -320 starts at -270.
void TutorialLesson::DisplayTutorialArrow(float x, float y, DirectionEnum direction) {
    auto arrow = AddArrow();
    arrow->SetRotation(RotationOf(direction));
    engine::Vec2 start{x, y};
    switch (direction) {
        case DirectionEnum::Left:
            start.x += ARROW_BOB;
            break;
        case DirectionEnum::Right:
            start.x -= ARROW_BOB;
            break;
        case DirectionEnum::Up:
            start.y -= ARROW_BOB;
            break;
        case DirectionEnum::Down:
            start.y += ARROW_BOB;
            break;
    }
    arrow->SetPosition(start);
    arrow->RunTween(Tween::ToPosition({x, y}, ARROW_BOB_DURATION)
                        .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
}

void TutorialLesson::HideTutorialArrow() {
    if (_tutorialArrow) {
        _tutorialArrow->StopAllTweens();
        _tutorialArrow->RemoveFromParent();
        _tutorialArrow.reset();
    }
}

// Reuses the container if a shade is still up, dropping its old pieces so that two shades never
// add up to a darker one. The pieces have their own SHADOW_ALPHA, so the container itself fades
// from 0 to 1.
std::shared_ptr<engine::Node> TutorialLesson::NewShadowContainer() {
    if (!_shadowContainer) {
        _shadowContainer = std::make_shared<engine::Node>();
    }
    _shadowContainer->StopAllTweens();
    _shadowContainer->RemoveAllChildren();
    _host.TutorialLayer().AddChild(_shadowContainer);
    _shadowContainer->SetAlpha(0);
    _shadowContainer->RunTween(Tween::To(TweenProperty::Alpha, 1, SHADOW_FADE_DURATION));
    return _shadowContainer;
}

// The anchor chooses which edge is fixed at (x, y): with anchorY 1 the shade hangs down from y,
// with 0 it rises from it. Callers use this to move an edge by moving the shade.
std::shared_ptr<engine::Sprite> TutorialLesson::AddShade(engine::Node& container, float width,
                                                         float height, float anchorX, float anchorY,
                                                         float x, float y) {
    auto shade = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    shade->SetColor(SHADOW_COLOR);
    shade->SetAlpha(SHADOW_ALPHA);
    shade->SetSize(width, height);
    shade->SetAnchor(anchorX, anchorY);
    shade->SetPosition(x, y);
    container.AddChild(shade);
    return shade;
}

// If the board has no square in the row, it returns before touching the container, so a shade
// already there stays as it was.
void TutorialLesson::ShadowAllButRow(int row) {
    const std::optional<engine::Vec2> square = _host.FirstSquareOfRow(row);
    if (!square) {
        DebugHelper::LogWarning("ShadowAllButRow: couldn't find board square for row " +
                                std::to_string(row));
        return;
    }
    const float r = square->y + _host.BoardViewPosition().y;
    const float h = _host.CellSize().y;
    const engine::Vec2 screen = tutorial_screen::Size(&_host.TutorialLayer());
    auto container = NewShadowContainer();
    // Two shades start closed on the row and part to leave it clear.
    auto below = AddShade(*container, 1.5f * screen.x, screen.y, 0.5f, 1, 0, r);
    // For a row at 100 with cells 80 high, the lower shade's top edge slides from 100 to 60 and
    // the upper shade's bottom edge from 100 to 140, leaving the row clear.
    below->RunTween(
        Tween::To(TweenProperty::Y, r - h / 2, SHADOW_MOVE_DURATION, engine::Easing::ElasticOut)
            .Delay(SHADOW_DELAY));
    auto above = AddShade(*container, 1.5f * screen.x, screen.y, 0.5f, 0, 0, r);
    above->RunTween(
        Tween::To(TweenProperty::Y, r + h / 2, SHADOW_MOVE_DURATION, engine::Easing::ElasticOut)
            .Delay(SHADOW_DELAY));
}

// Like ShadowAllButRow turned on its side, but with a third shade across the bottom. A column near
// one edge leaves almost a full screen width to cover on the other side, which shades 1.5 screens
// wide still reach.
void TutorialLesson::ShadowAllButCol(int col) {
    const std::optional<engine::Vec2> square = _host.FirstSquareOfCol(col);
    if (!square) {
        DebugHelper::LogWarning("ShadowAllButCol: couldn't find board square for col " +
                                std::to_string(col));
        return;
    }
    const float c = square->x + _host.BoardViewPosition().x;
    const float w = _host.CellSize().x;
    const engine::Vec2 screen = tutorial_screen::Size(&_host.TutorialLayer());
    const float top = screen.y / 2;
    // The side shades stop where the bottom band begins, so nothing is darkened twice. On a screen
    // 1334 high they run from 667 down to -512, and the band fills -667 to -512.
    const float height = screen.y - BOTTOM_BAR_SHADE_HEIGHT;
    auto container = NewShadowContainer();
    auto left = AddShade(*container, 1.5f * screen.x, height, 1, 1, c, top);
    left->RunTween(
        Tween::To(TweenProperty::X, c - w / 2, SHADOW_MOVE_DURATION, engine::Easing::ElasticOut)
            .Delay(SHADOW_DELAY));
    auto right = AddShade(*container, 1.5f * screen.x, height, 0, 1, c, top);
    right->RunTween(
        Tween::To(TweenProperty::X, c + w / 2, SHADOW_MOVE_DURATION, engine::Easing::ElasticOut)
            .Delay(SHADOW_DELAY));
    // This one does not part, so the strip under the column stays dark too.
    AddShade(*container, 1.5f * screen.x, BOTTOM_BAR_SHADE_HEIGHT, 0.5f, 0, 0, -top);
}

// posY is the top edge of the lit area, not its centre. The spotlight picture sits in the middle
// and four plain shades continue it to the edges of the screen.
void TutorialLesson::DisplaySpotlight(float posX, float posY) {
    const engine::Vec2 screen = tutorial_screen::Size(&_host.TutorialLayer());
    auto container = NewShadowContainer();
    auto spotlight = std::make_shared<engine::Sprite>("spotlight");
    spotlight->SetAnchor(0.5f, 1);
    spotlight->SetPosition(posX + 0.5f, posY);
    spotlight->SetAlpha(SHADOW_ALPHA);
    container->AddChild(spotlight);
    const float width = spotlight->GetWidth();
    const float height = spotlight->GetHeight();
    AddShade(*container, 1.5f * screen.x, screen.y, 0.5f, 0, 0, posY);
    AddShade(*container, 1.5f * screen.x, screen.y, 0.5f, 1, 0, posY - height);
    // The side shades are as tall as the picture and share its half-unit offset, so they meet it
    // without a gap or an overlap.
    AddShade(*container, screen.x, height, 1, 1, posX - width / 2 + 0.5f, posY);
    AddShade(*container, screen.x, height, 0, 1, posX + width / 2 + 0.5f, posY);
}

// The spotlight comes before the arrow, so the arrow is added over the shade. Labels from an
// earlier call are replaced.
void TutorialLesson::DisplayRestartLesson(bool hasMedal) {
    HideTutorialInstructions(true);
    DisplaySpotlight(RESULT_RESTART_SPOTLIGHT_X, RESULT_RESTART_SPOTLIGHT_Y);
    DisplayTutorialArrow(RESULT_RESTART_SPOTLIGHT_X, RESTART_ARROW_Y, DirectionEnum::Down);
    if (_restartLabels) {
        _restartLabels->RemoveFromParent();
    }
    // Both captions hang on one node, so a single pair of tweens brings them in together.
    _restartLabels = std::make_shared<engine::Node>();
    struct Caption {
        const char* key;
        engine::TextAlignment align;
        float x;
        float rotation;
    };
    // A medal holder replays the lesson for the hints one, not for a medal.
    for (const Caption& caption :
         {Caption{hasMedal ? "tut_restart_medal_1" : "tut_restart_1", engine::TextAlignment::Left,
                  -RESTART_LABEL_X, -RESTART_LABEL_ROTATION},
          Caption{hasMedal ? "tut_restart_medal_2" : "tut_restart_2", engine::TextAlignment::Right,
                  RESTART_LABEL_X, RESTART_LABEL_ROTATION}}) {
        auto label = std::make_shared<UIHtmlLabel>(caption.key, RESTART_LABEL_WIDTH,
                                                   RESTART_LABEL_STYLE, caption.align);
        label->SetPosition(caption.x, RESTART_LABEL_Y);
        label->SetScale(RESTART_LABEL_SCALE);
        label->SetRotation(caption.rotation);
        _restartLabels->AddChild(label);
    }
    // Starts invisible and springs out after a second, when the arrow is already in place.
    _restartLabels->SetScale(0);
    _restartLabels->SetAlpha(0);
    _host.TutorialLayer().AddChild(_restartLabels);
    _restartLabels->RunTween(
        Tween::To(TweenProperty::Scale, 1, RESTART_LABELS_DURATION, engine::Easing::ElasticOut)
            .Delay(RESTART_LABELS_DELAY));
    _restartLabels->RunTween(
        Tween::To(TweenProperty::Alpha, 1, RESTART_LABELS_DURATION, engine::Easing::ElasticOut)
            .Delay(RESTART_LABELS_DELAY));
}

// The moves tutorial keeps its shade container, which DisplaySpotlight refills; in any other
// tutorial the shade just fades away.
void TutorialLesson::DisplayLevelResultLesson(bool isMovesTutorial, bool hasMedal) {
    HideTutorialInstructions(true);
    if (isMovesTutorial) {
        DisplayRestartLesson(hasMedal);
    } else {
        FadeOutShade();
    }
}

// A view may still be held here after it has left the layer, hence the parent checks. The panel
// comes last and so ends up above the card.
void TutorialLesson::BringViewsToFront() {
    if (_tutorialExplanationView && _tutorialExplanationView->GetParent() != nullptr) {
        _tutorialExplanationView->BringToFront();
    }
    if (_tutorialInstructionView && _tutorialInstructionView->GetParent() != nullptr) {
        _tutorialInstructionView->BringToFront();
    }
}

// The clock stops first, because its pending waits would open cards or the level result on a page
// that is being left. The card is removed before the atlas its pictures come from.
void TutorialLesson::UnloadLastTutorialAtlas() {
    if (_clock) {
        _clock->StopAllTweens();
        _clock->RemoveFromParent();
    }
    if (_tutorialInstructionView) {
        _tutorialInstructionView->RemoveFromParent();
        _tutorialInstructionView.reset();
    }
    if (_tutorialExplanationView) {
        _tutorialExplanationView->RemoveFromParent();
        _tutorialExplanationView.reset();
    }
    // Also after the last step, whose atlas no later step replaced.
    if (!_loadedAtlas.empty()) {
        engine::AtlasManager::Unload(_loadedAtlas);
        _loadedAtlas.clear();
    }
    engine::AtlasManager::DropPreload(_preloadedAtlas);
    // With both names cleared, neither a second call nor the destructor releases the same atlas
    // again.
    _preloadedAtlas.clear();
}
