#pragma once

#include <optional>
#include <string>

#include "model/Move.h"

enum class TutorialStepEnum : int { Move = 0, UseHint = 1 };

// One scripted step of a tutorial: the explanation card (texts and a looping picture
// sequence from a dedicated atlas) and what the player must do next.
class TutorialStep {
public:
    // The four texts are stored with their accents stripped (FormatString): the tutorial
    // cards are drawn with a font set that the texts must not leave.
    TutorialStep(std::string atlasName, const std::string& instruction, const std::string& title,
                 const std::string& story, const std::string& explanation, std::string imagesPrefix,
                 int firstImageIndex, int lastImageIndex, TutorialStepEnum step,
                 std::optional<::Move> move, int imagesDelay, int imagesPause, int storyOffset,
                 int explanationOffset);

    // Replaces à é è ê î ô ç û by a e e e i o c u.
    static std::string FormatString(const std::string& text);

    std::string AtlasName;
    std::string Instruction;
    std::string ExplanationTitle;
    std::string ExplanationStory;
    std::string ExplanationText;
    std::string ExplanationImagesPrefix;
    int ExplanationFirstImageIndex;
    int ExplanationLastImageIndex;
    int ExplanationImagesDelay;
    int ExplanationImagesPause;
    TutorialStepEnum Step;
    std::optional<::Move> Move;
    int StoryOffset;
    int ExplanationOffset;
};
