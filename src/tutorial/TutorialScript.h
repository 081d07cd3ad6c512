#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/SpriteAnimation.h"
#include "content/TutorialStep.h"
#include "model/Move.h"

// Where a tutorial stands, apart from anything drawn: the step in force, the number of the next
// step to show, which action the player may take, and when and with which atlas each card
// opens. The step number moves on only with an accepted move or a used hint.
class TutorialScript {
public:
    static constexpr float DELAY_BEFORE_EXPLANATION_FIRST_STEP = 1.2f;
    static constexpr float DELAY_BEFORE_EXPLANATION = 0.3f;
    static constexpr float DELAY_BEFORE_INSTRUCTION = 0.3f;
    // The game page waits this long after a move before it asks for the next card.
    static constexpr float DELAY_AFTER_MOVE = 0.4f;
    // After a hint of a hint step, the hint's arrows play this long before the next card.
    static constexpr float DELAY_AFTER_HINT = 1.5f;
    static constexpr const char* ANIMATION_NAME = "ANIMATION_NAME";
    static constexpr const char* ATLAS_FOLDER = "Atlases/";

    explicit TutorialScript(std::vector<TutorialStep> steps);

    // What showing the card of the step at StepNumber() changes.
    struct CardChange {
        // Atlases by name, as AtlasManager knows them; empty for none.
        std::string AtlasToUnload;
        std::string AtlasToLoad;
        // The card of the previous step goes: its pictures came from another atlas.
        bool ReplacesCard = false;
        // Seconds until the card opens; none when every step is done and play is free.
        std::optional<float> DelayBeforeCard;
    };
    // Makes the step at StepNumber() current, or none past the last one.
    CardChange BeginStep();

    const TutorialStep* CurrentStep() const { return _current; }
    int StepNumber() const { return _stepNumber; }
    int NbSteps() const { return static_cast<int>(_steps.size()); }
    bool HasStepsLeft() const { return _stepNumber < NbSteps(); }
    bool ExpectsHint() const;

    // Whether a move may be made now: any move once no step is in force; otherwise only the
    // current move step's own move.
    bool Accepts(const Move& move) const;
    // The expected action was taken: the next step is the one to show.
    void Advance();
    // A hint used during a hint step: the step after it becomes current at once and its move
    // is the hint to show. None outside a hint step.
    std::optional<Move> UseHint();

    // The atlas of the current step's pictures (empty without).
    std::string CurrentAtlas() const;
    // The atlas the next step's card opens with when it is another one than the current step's
    // (before the first step, the first step's); empty otherwise. Decoded ahead, it is ready when
    // the card opens.
    std::string NextAtlas() const;

    // The looping picture sequence of a card: the step's pictures at its delay each, then the
    // last picture held for its pause. None for a step without pictures.
    static std::optional<SpriteAnimation> PictureSequence(const TutorialStep& step);
    static SpriteAnimation PictureSequence(const std::string& imagesPrefix, int firstImageIndex,
                                           int lastImageIndex, int delay, int pause);

private:
    std::vector<TutorialStep> _steps;
    const TutorialStep* _current = nullptr;
    int _stepNumber = 0;
};
