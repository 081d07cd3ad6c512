#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/TutorialStep.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "model/Move.h"
#include "tutorial/TutorialExplanationView.h"
#include "tutorial/TutorialHost.h"
#include "tutorial/TutorialScript.h"
#include "ui/TutorialInstructionView.h"

// A tutorial played on the game page: before each step a card, then the step's order on the
// instruction panel, a shade over everything but the line to move (or a spotlight on the hint
// button) and an arrow. The page tells the lesson what happens (a game starts, a move is tried,
// a hint is used, the level ends); the lesson decides what is allowed, what shows, and when.
class TutorialLesson {
public:
    static constexpr engine::Color SHADOW_COLOR{0, 0, 0, 1};
    static constexpr float SHADOW_ALPHA = 0.5f;
    static constexpr float SHADOW_FADE_DURATION = 0.5f;
    static constexpr float SHADOW_DELAY = 0.3f;
    static constexpr float SHADOW_MOVE_DURATION = 1;
    static constexpr float SHADOW_FADE_OUT_DURATION = 0.3f;
    // The band at the bottom of the screen kept shaded under a column.
    static constexpr float BOTTOM_BAR_SHADE_HEIGHT = 155;
    static constexpr float HINT_SPOTLIGHT_X = 280;
    static constexpr float HINT_SPOTLIGHT_Y = -455;
    static constexpr float RESULT_RESTART_SPOTLIGHT_X = 0;
    static constexpr float RESULT_RESTART_SPOTLIGHT_Y = -345;
    static constexpr float EPILOGUE_RESULT_DELAY = 0.3f;
    static constexpr float ARROW_FADE_DURATION = 0.4f;

    TutorialLesson(TutorialHost& host, int tutorialID, std::vector<TutorialStep> steps);
    ~TutorialLesson();
    TutorialLesson(const TutorialLesson&) = delete;
    TutorialLesson& operator=(const TutorialLesson&) = delete;

    // A game starts (no move yet) or a move was made: play stops until the next card is read.
    void AwaitNextStep(bool afterMove);
    // A touch began on the page. True when the lesson used it up (it dismissed the closing
    // card); otherwise a displayed card was hidden, its order shown, and the touch goes on.
    bool HandleTouchBegan();
    // Whether the move may be made; an accepted move completes its step.
    bool ValidateMove(const Move& move);
    // A move was refused: the order is shown again.
    void RefuseMove();
    // A hint was used. During a hint step that step is done, and the next step's move, to be
    // shown as the hint, is returned; its card opens after the given delay. None otherwise.
    std::optional<Move> UseHint(float delayBeforeExplanation);
    // The level ended: a step still left becomes the closing card, and the level result waits
    // for the touch that dismisses it. False when no step is left.
    bool DisplayEpilogue();
    // The result of the moves tutorial: a spotlight and an arrow on the replay button, and two
    // labels telling to play again.
    void DisplayRestartLesson(bool hasMedal);
    // The level result opened: the order goes, and the moves tutorial shows how to play again.
    void DisplayLevelResultLesson(bool isMovesTutorial, bool hasMedal);
    // The page put something on top of itself (the hint arrows): the card and the panel stay
    // above it.
    void BringViewsToFront();
    // Before the page is left or restarted.
    void UnloadLastTutorialAtlas();

    void DisplayTutorialExplanations();
    void HideTutorialExplanations();
    void DisplayTutorialInstructions();
    void HideTutorialInstructions(bool instant);
    void DisplayTutorialArrow();
    void DisplayTutorialArrow(float x, float y, DirectionEnum direction);
    void HideTutorialArrow();
    void ShadowAllButRow(int row);
    void ShadowAllButCol(int col);
    void DisplaySpotlight(float posX, float posY);

    int TutorialID() const { return _tutorialID; }
    const TutorialScript& Script() const { return _script; }
    const TutorialStep* CurrentStep() const { return _script.CurrentStep(); }
    bool IsDisplayingEpilogue() const { return _isDisplayingEpilogueTutorialStep; }
    const std::shared_ptr<TutorialInstructionView>& InstructionView() const {
        return _tutorialInstructionView;
    }
    const std::shared_ptr<TutorialExplanationView>& ExplanationView() const {
        return _tutorialExplanationView;
    }
    const std::shared_ptr<engine::Node>& ShadowContainer() const { return _shadowContainer; }
    const std::shared_ptr<engine::Sprite>& Arrow() const { return _tutorialArrow; }
    const std::shared_ptr<engine::Node>& RestartLabels() const { return _restartLabels; }
    const std::string& LoadedAtlas() const { return _loadedAtlas; }

private:
    // Timers of the lesson: they stop when the lesson's views are dropped.
    engine::Node& Clock();
    void FadeOutShade();
    std::shared_ptr<engine::Node> NewShadowContainer();
    std::shared_ptr<engine::Sprite> AddShade(engine::Node& container, float width, float height,
                                             float anchorX, float anchorY, float x, float y);
    std::shared_ptr<engine::Sprite> AddArrow();

    TutorialHost& _host;
    int _tutorialID;
    TutorialScript _script;
    std::shared_ptr<engine::Node> _clock;
    std::shared_ptr<TutorialInstructionView> _tutorialInstructionView;
    std::shared_ptr<TutorialExplanationView> _tutorialExplanationView;
    bool _isDisplayingEpilogueTutorialStep = false;
    std::shared_ptr<engine::Node> _shadowContainer;
    std::shared_ptr<engine::Sprite> _tutorialArrow;
    std::shared_ptr<engine::Node> _restartLabels;
    // The atlas of the pictures on the card, kept until a step needs another one.
    std::string _loadedAtlas;
    // The atlas of a later card, decoding ahead of it.
    std::string _preloadedAtlas;
};
