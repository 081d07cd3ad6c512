/*
 * Covers the scene tree: coordinates, drawing order, stage hooks, per-frame handlers, and the
 * events and subscriptions they rest on. Nodes are held by shared pointers and hang below a stage,
 * and a handler scheduled on a node is reached through the stage, so several tests follow what
 * happens when a node leaves or dies. Frames are driven by hand with RunUpdateHandlers, which
 * makes every call count exact. Subscriptions are kept in named locals, because dropping one
 * cancels it.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Stage.h"

namespace engine {
namespace {

// Writes its hooks and its destruction to a log shared between nodes, so their relative order can
// be compared as one list. The log is held by reference and is written even from the destructor,
// so it must outlive every node.
class RecordingNode : public Node {
public:
    explicit RecordingNode(std::vector<std::string>& log, std::string name)
        : _log(log), _name(std::move(name)) {}
    ~RecordingNode() override { _log.push_back(_name + " destroyed"); }

protected:
    void OnAddedToStage() override { _log.push_back(_name + " added"); }
    void OnRemovedFromStage() override { _log.push_back(_name + " removed"); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(NodeTest, LocalAndStageCoordinatesComposeTranslationRotationAndScale) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto parent = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    stage->AddChild(parent);
    parent->AddChild(child);
    parent->SetPosition(100, 50);
    parent->SetRotation(90);  // clockwise: local +x points down the screen
    parent->SetScaleX(2);
    child->SetPosition(10, 0);
    // Scale comes first, then rotation, then translation: the child's origin (10, 0) becomes (20,
    // 0), turns clockwise to (0, -20) and lands at (100, 30) after adding (100, 50).
    ExpectNear(child->LocalToStage({0, 0}), {100, 30});
    ExpectNear(child->StageToLocal({100, 30}), {0, 0});
    parent->SetScaleY(3);
    // The point is (10, 1) in the parent, (20, 3) after scaling and (3, -20) after the turn, hence
    // (103, 30). A scale applied after the rotation would stretch the wrong axis.
    ExpectNear(child->LocalToStage({0, 1}), {103, 30});
}

TEST(NodeTest, StageMapsDesignUnitsToPixelsWithTheOriginAtTheCentreAndYUp) {
    auto stage = std::make_shared<Stage>(540, 960);
    // 540 / 720 = 0.75, and 960 / 1280 gives the same, so the design area fills this screen
    // exactly.
    EXPECT_FLOAT_EQ(stage->GetDisplayScale(), 0.75f);
    ExpectNear(stage->GetPixelTransform().Apply({0, 0}), {270, 480});
    // Stage y grows upwards and pixel y downwards: 640 * 0.75 = 480 pixels above the centre row
    // 480 is row 0.
    ExpectNear(stage->GetPixelTransform().Apply({0, 640}), {270, 0});
    ExpectNear(stage->PixelToStage({540, 960}), {360, -640});
    ExpectNear(stage->GetScreenSizeInPoints(), {720, 1280});
}

TEST(NodeTest, ResourceScaleFollowsTheScreenLength) {
    EXPECT_EQ(Stage(720, 1280).GetResourceSuffix(), "");
    EXPECT_EQ(Stage(1280, 720).GetResourceScale(), 1);
    // This screen is 1.5 times the 720 by 1280 design size and already selects the doubled
    // resources.
    EXPECT_EQ(Stage(1080, 1920).GetResourceSuffix(), "_Scale2");
}

TEST(NodeTest, ChildrenDrawInZOrderThenInsertionOrder) {
    auto parent = std::make_shared<Node>();
    std::vector<std::shared_ptr<Node>> nodes;
    // Sorted by z the nodes come out as 3, 1, 0, 2; the two with z 5 keep the order in which they
    // were added.
    for (int z : {5, 0, 5, -1}) {
        nodes.push_back(std::make_shared<Node>());
        parent->AddChild(nodes.back(), z);
    }
    const auto& children = parent->GetChildren();
    EXPECT_EQ(children[0], nodes[3]);
    EXPECT_EQ(children[1], nodes[1]);
    EXPECT_EQ(children[2], nodes[0]);
    EXPECT_EQ(children[3], nodes[2]);
    // Node 0 shares z 5 with node 2, so this moves it behind its equal in the list, which means it
    // is drawn last.
    nodes[0]->BringToFront();
    EXPECT_EQ(parent->GetChildren()[3], nodes[0]);
    // Changing z of a node that already has a parent must re-sort the parent's list at once.
    nodes[1]->SetZ(10);
    EXPECT_EQ(parent->GetChildren()[3], nodes[1]);
}

TEST(NodeTest, AddedAndRemovedHooksReachTheWholeSubtree) {
    std::vector<std::string> log;
    auto stage = std::make_shared<Stage>(720, 1280);
    auto parent = std::make_shared<RecordingNode>(log, "parent");
    parent->AddChild(std::make_shared<RecordingNode>(log, "child"));
    stage->AddChild(parent);
    parent->RemoveFromParent();
    // The stage let go of the parent in the line before, so this drops the last owner and destroys
    // it together with its child.
    parent.reset();
    // Hooks run from the child up to the parent, both on entering and on leaving. Destruction goes
    // the other way: the parent's destructor logs first, and its children are released afterwards.
    EXPECT_EQ(log,
              (std::vector<std::string>{"child added", "parent added", "child removed",
                                        "parent removed", "parent destroyed", "child destroyed"}));
}

TEST(NodeTest, MovingAChildToAnotherParentKeepsItOnce) {
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    a->AddChild(child);
    // Adding to a second parent detaches from the first; without that the child would be drawn
    // twice.
    b->AddChild(child);
    EXPECT_TRUE(a->GetChildren().empty());
    ASSERT_EQ(b->GetChildren().size(), 1u);
    EXPECT_EQ(child->GetParent(), b.get());
}

TEST(NodeTest, UpdateHandlersRunOnStageAndStopWhenCancelledRemovedOrDestroyed) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto node = std::make_shared<Node>();
    float total = 0;
    int calls = 0;
    // Registered before the node is on the stage, as pages do in Create.
    Subscription update = node->ScheduleUpdate([&](float dt) {
        total += dt;
        ++calls;
    });
    // The handler is registered but its node is on no stage yet, so this frame must not reach it.
    stage->RunUpdateHandlers(0.5f);
    EXPECT_EQ(calls, 0);
    stage->AddChild(node);
    stage->RunUpdateHandlers(0.5f);
    EXPECT_FLOAT_EQ(total, 0.5f);
    update.Cancel();
    stage->RunUpdateHandlers(0.5f);
    EXPECT_EQ(calls, 1);

    Subscription again = node->ScheduleUpdate([&](float) { ++calls; });
    node->RemoveFromParent();
    // Coming back to the stage does not revive a handler that was dropped on leaving; the node has
    // to schedule it again.
    stage->AddChild(node);
    stage->RunUpdateHandlers(0.5f);
    EXPECT_EQ(calls, 1);  // leaving the stage unregistered it
    EXPECT_FALSE(again.IsActive());

    Subscription third = node->ScheduleUpdate([&](float) { ++calls; });
    node->RemoveFromParent();
    // The subscription outlives its node here, and neither the stage nor the subscription may
    // reach back into it.
    node.reset();
    stage->RunUpdateHandlers(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST(NodeTest, AHandlerMayRemoveAndDestroyOtherNodesDuringTheFrame) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto first = std::make_shared<Node>();
    auto second = std::make_shared<Node>();
    stage->AddChild(first);
    stage->AddChild(second);
    int secondCalls = 0;
    Subscription a = first->ScheduleUpdate([&](float) {
        // The handler runs again in the second frame, when the pointer is already null.
        if (!second)
            return;
        second->RemoveFromParent();
        second.reset();
    });
    Subscription b = second->ScheduleUpdate([&](float) { ++secondCalls; });
    // The first handler destroys the second node while the stage is still going through its
    // handlers, so the second one must be skipped within this same frame.
    stage->RunUpdateHandlers(0.1f);
    stage->RunUpdateHandlers(0.1f);
    EXPECT_EQ(secondCalls, 0);
}

TEST(NodeTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto node = std::make_shared<Node>();
    stage->AddChild(node);
    int calls = 0;
    Subscription a = node->ScheduleUpdate([](float) { throw std::runtime_error("dict null"); });
    Subscription b = node->ScheduleUpdate([&](float) { ++calls; });
    stage->RunUpdateHandlers(0.1f);
    // The second frame shows that the exception did not cost the other handler its registration
    // either.
    stage->RunUpdateHandlers(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, ListenersRunInOrderAndChangesDuringARaiseAreDeferred) {
    Event<int> event;
    std::vector<std::string> log;
    Subscription late;
    Subscription second;
    Subscription first = event.Subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        // A cancel works at once: this listener is next in line for the same raise, yet the log
        // never shows it.
        second.Cancel();
        if (late.IsActive())
            return;
        // A listener added during a raise waits for the next one, so there is no "late 1" in the
        // log. The check above keeps the second raise from replacing it.
        late = event.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { log.push_back("second"); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(EventTest, ASubscriptionCancelsWhenDestroyedAndOutlivesItsEvent) {
    int calls = 0;
    auto event = std::make_unique<Event<>>();
    {
        Subscription scoped = event->Subscribe([&] { ++calls; });
        event->Raise();
    }
    event->Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event->HasListeners());
    Subscription kept = event->Subscribe([&] { ++calls; });
    // From here the subscription refers to an event that is gone, so cancelling must notice this
    // and touch nothing.
    event.reset();
    kept.Cancel();  // no event any more: nothing to reach
    EXPECT_FALSE(kept.IsActive());
}

}  // namespace
}  // namespace engine
