/*
 * Sends touches and keys into a Stage and checks who hears of them, by comparing a log of strings
 * in order. A button lies on a layer that claims whatever reaches it, so each touch is logged
 * either by the button's events or by the layer. Whoever claims a touch when it goes down receives
 * the rest of it, wherever the finger moves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Stage.h"

namespace engine {
namespace {

// A full-screen layer that claims every touch, as pages do.
class TouchLayer : public Node {
public:
    explicit TouchLayer(std::vector<std::string>& log) : _log(log) { SetTouchEnabled(true); }
    // Returning true claims the touch, which is what brings the later moves and the end to this
    // layer.
    bool OnTouchBegan(const Touch&) override {
        _log.push_back("layer began");
        return true;
    }
    void OnTouchMoved(const Touch& touch) override {
        _log.push_back("layer moved " + std::to_string(static_cast<int>(touch.position.x)));
    }
    void OnTouchEnded(const Touch&) override { _log.push_back("layer ended"); }

private:
    // A reference to the fixture's log, which has to outlive the layer.
    std::vector<std::string>& _log;
};

class TouchTest : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(720, 1280);  // 1 pixel per unit
    // Declared before the layer, which refers to it, so that it is destroyed after it.
    std::vector<std::string> log;
    std::shared_ptr<TouchLayer> layer = std::make_shared<TouchLayer>(log);
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::vector<Subscription> subscriptions;

    // As a child of the layer the button lies above it and is asked first. It is centred on the
    // origin, so it covers x from -50 to 50 and y from -25 to 25.
    void SetUp() override {
        stage->AddChild(layer);
        button->SetSize(100, 50);
        button->SetPosition(0, 0);
        layer->AddChild(button);
        subscriptions.push_back(
            button->PressEvent.Subscribe([&](Button&) { log.push_back("press"); }));
        subscriptions.push_back(
            button->ReleaseEvent.Subscribe([&](Button&) { log.push_back("release"); }));
        subscriptions.push_back(button->ReleaseOutsideEvent.Subscribe(
            [&](Button&) { log.push_back("release outside"); }));
    }
    // Stage coordinates to pixels for this 720 x 1280 stage.
    static Vec2 Pixel(float x, float y) { return {360 + x, 640 - y}; }
};

// The move to x = 200 leaves the button, yet neither logs anything nor spoils the press: only the
// place of release decides between "release" and "release outside".
TEST_F(TouchTest, ButtonOnTopClaimsPressAndReleaseInside) {
    stage->TouchDown(0, Pixel(10, 10));
    stage->TouchMove(0, Pixel(200, 10));  // followed by the claimer only
    stage->TouchUp(0, Pixel(40, -20));
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
}

// y = 100 is well above the button's edge at 25. A cancelled touch has no place of release and is
// reported as outside, so every press is answered by an end.
TEST_F(TouchTest, ReleaseOutsideAndCancel) {
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchUp(0, Pixel(0, 100));
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchCancel(0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"press", "release outside", "press", "release outside"}));
}

TEST_F(TouchTest, ATouchBesideTheButtonGoesToTheLayerBelow) {
    stage->TouchDown(0, Pixel(100, 100));
    stage->TouchMove(0, Pixel(120, 100));
    stage->TouchUp(0, Pixel(120, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"layer began", "layer moved 120", "layer ended"}));
}

// The margin moves the right edge from 50 to 80, so x = 70 hits. A disabled or hidden button does
// not swallow the touch; the layer gets it, margin or not.
TEST_F(TouchTest, TouchMarginEnlargesTheButtonAndDisabledOrHiddenButtonsLetTouchesThrough) {
    button->SetTouchMargin(30, 30);
    stage->TouchDown(0, Pixel(70, 0));
    stage->TouchUp(0, Pixel(70, 0));
    button->SetEnabled(false);
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchUp(0, Pixel(0, 0));
    button->SetEnabled(true);
    button->SetVisible(false);
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchUp(0, Pixel(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "layer began", "layer ended",
                                             "layer began", "layer ended"}));
}

TEST_F(TouchTest, TheTopmostOfOverlappingButtonsWinsAndTheHitTestFollowsTransforms) {
    auto top = std::make_shared<Button>();
    top->SetSize(20, 20);
    top->SetPosition(40, 0);
    top->SetRotation(45);
    layer->AddChild(top);
    Subscription s = top->PressEvent.Subscribe([&](Button&) { log.push_back("top press"); });
    // The turned square's corner reaches 14.1 from its centre, so 13 is inside, while unturned it
    // would end at 10. The point also lies on the larger button, so the first log entry shows
    // which of the two was asked first.
    stage->TouchDown(0, Pixel(40, 13));  // inside the turned square's corner, beyond its box
    stage->TouchUp(0, Pixel(40, 13));
    EXPECT_EQ(log.front(), "top press");
}

// The second finger lands where the layer would have claimed it, so the missing "layer began"
// shows that it was ignored altogether.
TEST_F(TouchTest, OnlyOneTouchIsFollowed) {
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchDown(1, Pixel(100, 100));
    stage->TouchUp(1, Pixel(100, 100));
    stage->TouchUp(0, Pixel(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
}

// The layer and the fixture hold the button, and the callback lets go of both. The reference it
// was given must still be usable afterwards, and the button must be gone once TouchUp returns.
TEST_F(TouchTest, AButtonRemovedAndDroppedByItsOwnCallbackStaysAliveUntilItReturns) {
    std::weak_ptr<Button> weak = button;
    subscriptions.push_back(button->ReleaseEvent.Subscribe([&](Button& b) {
        b.RemoveFromParent();
        button.reset();
        // "alive" also shows that the pressed state is cleared before the release event goes out.
        log.push_back(b.IsPressed() ? "pressed" : "alive");
    }));
    stage->TouchDown(0, Pixel(0, 0));
    stage->TouchUp(0, Pixel(0, 0));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log.back(), "alive");
}

// Removal ends the touch silently: there is no "release outside", and the stage keeps no owner
// that a later event could reach.
TEST_F(TouchTest, ANodeTakenOffTheStageMidTouchHearsNoMore) {
    stage->TouchDown(0, Pixel(0, 0));
    button->RemoveFromParent();
    stage->TouchUp(0, Pixel(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
    EXPECT_EQ(stage->GetTouchOwner(), nullptr);
}

// EndFrame alone forgets the key; no release of the key is needed.
TEST_F(TouchTest, KeysWentDownForOneFrame) {
    stage->KeyDown(Key::Escape);
    EXPECT_TRUE(stage->WentDown(Key::Escape));
    EXPECT_FALSE(stage->WentDown(Key::Enter));
    stage->EndFrame();
    EXPECT_FALSE(stage->WentDown(Key::Escape));
}

}  // namespace
}  // namespace engine
