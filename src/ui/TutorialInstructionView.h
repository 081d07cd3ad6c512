#pragma once

#include <memory>
#include <string>

#include "content/TutorialStep.h"
#include "ui/BasePopup.h"
#include "ui/UIHtmlLabel.h"

// The order of the moment, on a panel that slides down from above the top edge of the screen
// and back. The editor shows its step instructions on it too, from the bottom edge where a
// tall board would lie under it at the top.
class TutorialInstructionView : public BasePopup {
public:
    static constexpr float WIDTH = 612;
    static constexpr float HEIGHT = 220;
    static constexpr float SLIDE_DURATION = 0.3f;

    enum class Edge { Top, Bottom };

    explicit TutorialInstructionView(const std::string& message, Edge edge = Edge::Top);

    // The lowest point of the panel shown at the top edge of a screen this high.
    static float LowestYAtTop(float screenHeight);

    // The message is shown as it is written.
    void SetContent(const std::string& message);
    void SetContent(const TutorialStep& step);
    // Slides in; nothing while displayed.
    void Show();
    // Show() after a delay; a hide before then cancels it.
    void ShowAfter(float delay);
    // Slides out, or jumps out at once. Only the sliding hide ends IsDisplayed.
    void Hide(bool instant);

    float HiddenY() const { return _hiddenY; }
    float DisplayedY() const { return _displayedY; }
    const std::shared_ptr<UIHtmlLabel>& Label() const { return _label; }

    bool IsDisplayed = false;

private:
    float _hiddenY;
    float _displayedY;
    std::shared_ptr<UIHtmlLabel> _label;
};
