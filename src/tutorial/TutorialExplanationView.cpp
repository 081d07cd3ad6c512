/*
 * Lays out a tutorial card and animates it in and out. SetContent places the texts from the top
 * down, FitTexts shrinks them if they reach too low, and FitPictures then gives the picture
 * sequence whatever room is left. That order matters, because each stage measures what the one
 * before it settled. Positions are relative to the card's centre, with y growing upwards, so the
 * card spans -389 to 389 in height and -275 to 275 in width. Show and Hide only animate and flip
 * IsDisplayed, so the content has to be set before Show.
 */
#include "tutorial/TutorialExplanationView.h"

#include <algorithm>

#include "content/AssetsManager.h"
#include "engine/Easing.h"
#include "model/Config.h"
#include "tutorial/TutorialScript.h"
#include "ui/TutorialDecoration.h"
#include "ui/UIColors.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

constexpr float ALIEN_SIZE = 200;
constexpr float STORY_GAP = 25;
// Without pictures the texts move down into the room the pictures leave.
constexpr float STORY_SHIFT_WITHOUT_PICTURES = 50;
constexpr float EXPLANATION_SHIFT_WITHOUT_PICTURES = 100;
// Kept free between the explanation and the pictures. With texts shrunk to their limit of -203,
// the pictures get from -215 down to -353, which is 138 units.
constexpr float PICTURES_GAP = 12;
// The card's own font is tall: texts that would run into the pictures or the alien shrink.
constexpr float MIN_PICTURES_HEIGHT = 150;
// Without pictures the texts end above the alien's head (its top is 92 + 100 over the bottom).
constexpr float TEXTS_BOTTOM_MARGIN = 200;
constexpr float PICTURES_BOTTOM_MARGIN = 36;
// The left edge of the alien that peeks over the card's bottom right corner.
constexpr float PICTURES_RIGHT_LIMIT = 110;
constexpr float PICTURES_SIDE_MARGIN = 24;

// Makes an empty centred label; the constructor adds the position and, for the two body texts, a
// top anchor.
std::shared_ptr<engine::Label> MakeLabel(float scale) {
    auto label = std::make_shared<engine::Label>(AssetsManager::FONT_NAME);
    label->SetAlignment(engine::TextAlignment::Center);
    label->SetColor(UIColors::MESSAGE_BOX_TEXT_COLOR);
    label->SetScale(scale);
    return label;
}

}  // namespace

// Builds the card at scale 0 and alpha 0, so it can sit in the layer unseen until Show.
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
    // Anchored at its top edge, so the text grows downwards from its y. FitTexts relies on this
    // when it takes the label's y as the top of the block.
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

// May be called again on a card already in use, so everything an earlier step changed is set anew.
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
    // FitTexts multiplies the scales it finds, so without this reset a reused card would get
    // smaller with each long text.
    _storyLabel->SetScale(Config::MEDIUM_FONT_SCALE);
    _explanationLabel->SetScale(Config::SMALL_FONT_SCALE);
    if (imagesPrefix.empty()) {
        // The explanation moves twice as far as the story (100 against 50), which also widens the
        // gap between them by 50. Both shifts come before FitTexts, which reads the final places.
        _storyLabel->SetY(_storyLabel->GetY() - STORY_SHIFT_WITHOUT_PICTURES);
        _explanationLabel->SetY(_explanationLabel->GetY() - EXPLANATION_SHIFT_WITHOUT_PICTURES);
        FitTexts(-HEIGHT / 2 + TEXTS_BOTTOM_MARGIN);
        _displayAnimatedSprites = false;
        _animatedSprites->SetVisible(false);
        return;
    }
    FitTexts(-HEIGHT / 2 + PICTURES_BOTTOM_MARGIN + MIN_PICTURES_HEIGHT);
    _displayAnimatedSprites = true;
    _animatedSprites->SetBaseName(imagesPrefix);
    _animatedSprites->AddAnimation(TutorialScript::PictureSequence(imagesPrefix, firstImageIndex,
                                                                   lastImageIndex, delay, pause));
    _animatedSprites->SetContent(imagesPrefix);
    _animatedSprites->SetVisible(true);
    FitPictures();
}

// Leaves the texts alone if they already end high enough, or if the story starts at or below the
// limit, where the factor would be zero or negative.
void TutorialExplanationView::FitTexts(float lowest) {
    // Long texts are made smaller, about the top of the story, until they end above `lowest`.
    const float top = _storyLabel->GetY();
    const float bottom = _explanationLabel->GetY() -
                         _explanationLabel->GetTextHeight() * _explanationLabel->GetScale();
    if (bottom >= lowest || top <= lowest) {
        return;
    }
    // With top 200, bottom -300 and lowest -203 the factor is 403 / 500 = 0.806. An explanation at
    // y 50 moves to 200 - 150 * 0.806 = 79.1, and its 350 units of text shrink to 282.1, ending at
    // -203.
    const float factor = (top - lowest) / (top - bottom);
    _storyLabel->SetScale(_storyLabel->GetScale() * factor);
    _explanationLabel->SetScale(_explanationLabel->GetScale() * factor);
    _explanationLabel->SetY(top - (top - _explanationLabel->GetY()) * factor);
}

void TutorialExplanationView::FitPictures() {
    // The pictures take the room the texts leave above the card's bottom edge, at most their own
    // size, and keep clear of the alien in the corner.
    const float textBottom = _explanationLabel->GetY() -
                             _explanationLabel->GetTextHeight() * _explanationLabel->GetScale() -
                             PICTURES_GAP;
    const float bottom = -HEIGHT / 2 + PICTURES_BOTTOM_MARGIN;
    const engine::Vec2 natural = _animatedSprites->GetNaturalSize();
    float scale = 1;
    // The height test also guards the division against pictures without a height. When the texts
    // leave no room at all, the scale becomes 0.
    if (natural.y > 0 && textBottom - bottom < natural.y) {
        scale = std::max(0.0f, textBottom - bottom) / natural.y;
    }
    // The room runs from -251 to 110, so 361 units. This limit can only lower the scale further,
    // so the height found above still fits.
    const float roomWidth = PICTURES_RIGHT_LIMIT + WIDTH / 2 - PICTURES_SIDE_MARGIN;
    if (natural.x * scale > roomWidth) {
        scale = roomWidth / natural.x;
    }
    _animatedSprites->SetScale(scale);
    const float width = natural.x * scale;
    const float height = natural.y * scale;
    // Pictures up to 220 wide stay centred; wider ones slide left until their right edge is at
    // 110, so a width of 300 gives x = -40. The centre's height is -199 unless the pictures are
    // taller than 308, when they stand on the bottom margin instead.
    _animatedSprites->SetPosition(std::min(0.0f, PICTURES_RIGHT_LIMIT - width / 2),
                                  std::max(bottom + height / 2, -HEIGHT / 2 + 190));
    if (_animatedSprites->GetY() + height / 2 > textBottom) {
        _animatedSprites->SetY(textBottom - height / 2);
    }
}

void TutorialExplanationView::SetContent(const TutorialStep& step) {
    SetContent(step.ExplanationTitle, step.ExplanationStory, step.ExplanationText,
               step.ExplanationImagesPrefix, step.ExplanationFirstImageIndex,
               step.ExplanationLastImageIndex, step.ExplanationImagesDelay,
               static_cast<float>(step.StoryOffset), static_cast<float>(step.ExplanationOffset),
               step.ExplanationImagesPause);
}

// IsDisplayed turns true as the card starts to grow, not when it has finished. The sequence starts
// playing only once its own slower fade is over.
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
        pictures.RunTween(
            Tween::To(TweenProperty::Alpha, 1, PICTURES_FADE_DURATION).OnComplete([&pictures] {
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
