/*
 * Walks a list of tutorial steps with two pieces of state: the number of the step to show next and
 * a pointer to the step in force. BeginStep aims the pointer at the numbered step and reports what
 * its card needs. Advance moves the number alone, so the old step stays in force until the next
 * BeginStep, while UseHint moves both at once.
 */
#include "tutorial/TutorialScript.h"

TutorialScript::TutorialScript(std::vector<TutorialStep> steps) : _steps(std::move(steps)) {}

TutorialScript::CardChange TutorialScript::BeginStep() {
    CardChange change;
    if (!HasStepsLeft()) {
        _current = nullptr;
        return change;
    }
    _current = &_steps[static_cast<size_t>(_stepNumber)];
    // The first step has no predecessor to compare with. For atlases A, A, B the second step
    // replaces nothing and the third unloads A.
    if (_stepNumber > 0) {
        // Found by number, because after UseHint the step in force is already the one begun here.
        const std::string& previous = _steps[static_cast<size_t>(_stepNumber - 1)].AtlasName;
        if (previous != _current->AtlasName) {
            change.ReplacesCard = true;
            change.AtlasToUnload = previous;
        }
    }
    change.AtlasToLoad = _current->AtlasName;
    change.DelayBeforeCard =
        _stepNumber == 0 ? DELAY_BEFORE_EXPLANATION_FIRST_STEP : DELAY_BEFORE_EXPLANATION;
    return change;
}

bool TutorialScript::ExpectsHint() const {
    return _current != nullptr && _current->Step == TutorialStepEnum::UseHint;
}

bool TutorialScript::Accepts(const Move& move) const {
    if (_current == nullptr) {
        return true;
    }
    // A move step that holds no move accepts none.
    return _current->Step == TutorialStepEnum::Move && _current->Move && *_current->Move == move;
}

void TutorialScript::Advance() {
    ++_stepNumber;
}

std::optional<Move> TutorialScript::UseHint() {
    if (!ExpectsHint()) {
        return std::nullopt;
    }
    Advance();
    _current = HasStepsLeft() ? &_steps[static_cast<size_t>(_stepNumber)] : nullptr;
    return _current != nullptr ? _current->Move : std::nullopt;
}

std::string TutorialScript::CurrentAtlas() const {
    return _current != nullptr ? _current->AtlasName : std::string();
}

std::string TutorialScript::NextAtlas() const {
    // Counted from the step in force, since the number may or may not have advanced: with step 2
    // in force the answer is step 3 both before and after Advance.
    const size_t next = _current != nullptr ? static_cast<size_t>(_current - _steps.data()) + 1
                                            : static_cast<size_t>(_stepNumber);
    if (next >= _steps.size() || _steps[next].AtlasName == CurrentAtlas())
        return {};
    return _steps[next].AtlasName;
}

std::optional<SpriteAnimation> TutorialScript::PictureSequence(const TutorialStep& step) {
    if (step.ExplanationImagesPrefix.empty()) {
        return std::nullopt;
    }
    return PictureSequence(step.ExplanationImagesPrefix, step.ExplanationFirstImageIndex,
                           step.ExplanationLastImageIndex, step.ExplanationImagesDelay,
                           step.ExplanationImagesPause);
}

// Pictures 1 to 5 with a pause of 3 give frames 1 to 8, where 6 to 8 keep showing picture 5.
SpriteAnimation TutorialScript::PictureSequence(const std::string& imagesPrefix,
                                                int firstImageIndex, int lastImageIndex, int delay,
                                                int pause) {
    // Frames past the last picture have no picture of their own: the last one stays.
    return SpriteAnimation(ANIMATION_NAME, imagesPrefix, firstImageIndex, lastImageIndex, delay,
                           firstImageIndex, lastImageIndex + pause, true);
}
