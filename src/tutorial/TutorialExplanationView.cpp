#include "tutorial/TutorialExplanationView.h"

#include "content/AssetsManager.h"
#include "engine/Easing.h"
#include "model/Config.h"
#include "tutorial/TutorialDecoration.h"
#include "tutorial/TutorialScript.h"
#include "ui/UIColors.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float ALIEN_SIZE = 200;
constexpr float STORY_GAP = 25;
// Without pictures the texts move down into the room the pictures leave.
constexpr float STORY_SHIFT_WITHOUT_PICTURES = 50;
constexpr float EXPLANATION_SHIFT_WITHOUT_PICTURES = 100;

std::shared_ptr<engine::Label> MakeLabel(float scale) {
    auto label = std::make_shared<engine::Label>(AssetsManager::FONT_NAME);
    label->SetAlignment(engine::TextAlignment::Center);
    label->SetColor(UIColors::MESSAGE_BOX_TEXT_COLOR);
    label->SetScale(scale);
    return label;
}

}  // namespace

TutorialExplanationView::TutorialExplanationView() : BasePopup(WIDTH, HEIGHT, false, false) {
    SetScale(0);
    SetAlpha(0);

    auto alien = MakeTutorialAlien(ALIEN_SIZE);
    alien->SetPosition(WIDTH / 2 - 92, 92 - HEIGHT / 2);
    AddChild(alien);

    _titleLabel = MakeLabel(Config::DEFAULT_FONT_SCALE);
    _titleLabel->SetY(HEIGHT / 2 - 76);
    AddChild(_titleLabel);
    _storyLabel = MakeLabel(Config::MEDIUM_FONT_SCALE);
    _storyLabel->SetAnchor(0.5f, 1);
    AddChild(_storyLabel);
    _explanationLabel = MakeLabel(Config::SMALL_FONT_SCALE);
    _explanationLabel->SetAnchor(0.5f, 1);
    AddChild(_explanationLabel);

    _animatedSprites = std::make_shared<AnimatedSprite>("", "0000");
    _animatedSprites->SetY(-HEIGHT / 2 + 190);
    _animatedSprites->SetAlpha(0);
    _animatedSprites->SetVisible(false);
    AddChild(_animatedSprites);
}

void TutorialExplanationView::SetContent(const std::string& title, const std::string& story,
                                         const std::string& explanation,
                                         const std::string& imagesPrefix, int firstImageIndex,
                                         int lastImageIndex, int delay, float storyOffset,
                                         float explanationOffset, int pause) {
    _titleLabel->SetText(title);
    _storyLabel->SetText(story);
    _storyLabel->SetY(_titleLabel->GetY() - _titleLabel->GetTextHeight() + storyOffset);
    _explanationLabel->SetText(explanation);
    _explanationLabel->SetY(_storyLabel->GetY() - _storyLabel->GetTextHeight() + STORY_GAP +
                            explanationOffset);

    _animatedSprites->Pause();
    _animatedSprites->ClearAnimations();
    if (imagesPrefix.empty()) {
        _storyLabel->SetY(_storyLabel->GetY() - STORY_SHIFT_WITHOUT_PICTURES);
        _explanationLabel->SetY(_explanationLabel->GetY() - STORY_SHIFT_WITHOUT_PICTURES -
                                EXPLANATION_SHIFT_WITHOUT_PICTURES);
        _displayAnimatedSprites = false;
        _animatedSprites->SetVisible(false);
        return;
    }
    _displayAnimatedSprites = true;
    _animatedSprites->SetBaseName(imagesPrefix);
    _animatedSprites->AddAnimation(TutorialScript::PictureSequence(imagesPrefix, firstImageIndex,
                                                                   lastImageIndex, delay, pause));
    _animatedSprites->SetContent(imagesPrefix);
    _animatedSprites->SetVisible(true);
}

void TutorialExplanationView::SetContent(const TutorialStep& step) {
    SetContent(step.ExplanationTitle, step.ExplanationStory, step.ExplanationText,
               step.ExplanationImagesPrefix, step.ExplanationFirstImageIndex,
               step.ExplanationLastImageIndex, step.ExplanationImagesDelay,
               static_cast<float>(step.StoryOffset), static_cast<float>(step.ExplanationOffset),
               step.ExplanationImagesPause);
}

void TutorialExplanationView::Show() {
    if (IsDisplayed) {
        return;
    }
    IsDisplayed = true;
    StopAllTweens();
    SetScale(0);
    SetAlpha(0);
    RunTween(Tween::To(TweenProperty::Scale, 1, SHOW_DURATION, engine::Easing::ExpoOut));
    RunTween(Tween::To(TweenProperty::Alpha, 1, SHOW_DURATION, engine::Easing::ExpoOut));
    if (_displayAnimatedSprites) {
        AnimatedSprite& pictures = *_animatedSprites;
        pictures.StopAllTweens();
        pictures.SetAlpha(0);
        pictures.RunTween(Tween::To(TweenProperty::Alpha, 1, PICTURES_FADE_DURATION)
                              .OnComplete([&pictures] {
                                  pictures.Play(TutorialScript::ANIMATION_NAME);
                              }));
    }
}

void TutorialExplanationView::Hide() {
    if (!IsDisplayed) {
        return;
    }
    _animatedSprites->Pause();
    BasePopup::Hide(HIDE_DURATION);
    IsDisplayed = false;
}
