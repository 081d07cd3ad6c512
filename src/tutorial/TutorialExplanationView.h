#pragma once

#include <memory>
#include <string>

#include "content/AnimatedSprite.h"
#include "content/TutorialStep.h"
#include "engine/Label.h"
#include "ui/BasePopup.h"

// The card that opens each tutorial step: a title, a short story, an explanation and, for most
// steps, a looping picture sequence from the step's atlas.
class TutorialExplanationView : public BasePopup {
public:
    static constexpr float WIDTH = 550;
    static constexpr float HEIGHT = 778;
    static constexpr float SHOW_DURATION = 0.3f;
    static constexpr float HIDE_DURATION = 0.15f;
    static constexpr float PICTURES_FADE_DURATION = 2;

    TutorialExplanationView();

    void SetContent(const std::string& title, const std::string& story,
                    const std::string& explanation, const std::string& imagesPrefix,
                    int firstImageIndex, int lastImageIndex, int delay, float storyOffset,
                    float explanationOffset, int pause);
    void SetContent(const TutorialStep& step);
    // Grows in and starts the pictures; nothing while displayed.
    void Show();
    // Stops the pictures and shrinks away; nothing while not displayed.
    void Hide();

    const engine::Label& TitleLabel() const { return *_titleLabel; }
    const engine::Label& StoryLabel() const { return *_storyLabel; }
    const engine::Label& ExplanationLabel() const { return *_explanationLabel; }
    const AnimatedSprite& Pictures() const { return *_animatedSprites; }
    bool DisplaysPictures() const { return _displayAnimatedSprites; }

    bool IsDisplayed = false;

private:
    void FitTexts(float lowest);
    void FitPictures();

    std::shared_ptr<engine::Label> _titleLabel;
    std::shared_ptr<engine::Label> _storyLabel;
    std::shared_ptr<engine::Label> _explanationLabel;
    std::shared_ptr<AnimatedSprite> _animatedSprites;
    bool _displayAnimatedSprites = false;
};
