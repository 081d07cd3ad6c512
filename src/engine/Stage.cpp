/*
 * Turns the pixel screen into a coordinate space for a tree of nodes, and drives that tree's
 * updates, tweens, drawing and touches. The scale comes from the pixel height alone, and one
 * transform built on it serves both drawing and, inverted, touch input. Nodes with work to run sit
 * in a list of weak references, which RunTweens prunes after running it. One touch is followed at
 * a time: TouchDown picks an owner, and later events with the same id go to that node until it is
 * released or cancelled.
 */
#include "engine/Stage.h"

#include <algorithm>

#include "engine/CallbackGuard.h"

namespace engine {

Stage::Stage(int pixelWidth, int pixelHeight) : _pixelWidth(pixelWidth), _pixelHeight(pixelHeight) {
    Node::_stage = this;
    SetName("Stage");
}

void Stage::SetScreenSize(int pixelWidth, int pixelHeight) {
    if (pixelWidth == _pixelWidth && pixelHeight == _pixelHeight)
        return;
    _pixelWidth = pixelWidth;
    _pixelHeight = pixelHeight;
    ScreenResizedEvent.Raise(pixelWidth, pixelHeight);
}

float Stage::GetDisplayScale() const {
    // A height of zero gives 1, so GetScreenSizeInPoints never divides by zero.
    return _pixelHeight > 0 ? static_cast<float>(_pixelHeight) / DESIGN_HEIGHT : 1.0f;
}

int Stage::GetResourceScale() const {
    // The longer side decides, so turning the screen keeps the scale; a side exactly at the limit
    // still gives 1. ResourceSuffixFor must use the same test.
    return std::max(_pixelWidth, _pixelHeight) > MAX_LENGTH_AT_RESOURCE_SCALE_1 ? 2 : 1;
}

std::string Stage::GetResourceSuffix() const {
    return ResourceSuffixFor(_pixelWidth, _pixelHeight);
}

std::string Stage::ResourceSuffixFor(int pixelWidth, int pixelHeight) {
    return std::max(pixelWidth, pixelHeight) > MAX_LENGTH_AT_RESOURCE_SCALE_1 ? "_Scale2" : "";
}

Vec2 Stage::GetScreenSizeInPoints() const {
    float scale = GetDisplayScale();
    return {_pixelWidth / scale, _pixelHeight / scale};
}

Vec2 Stage::GetVisibleSize() const {
    Vec2 points = GetScreenSizeInPoints();
    return {points.x / GetScaleX(), points.y / GetScaleY()};
}

Transform2D Stage::GetScreenTransform() const {
    float scale = GetDisplayScale();
    // Puts the origin at the screen centre with y upwards. At scale 2 on 800x600 pixels, point
    // (10, 20) lands on pixel (420, 260).
    return {scale, 0, 0, -scale, _pixelWidth / 2.0f, _pixelHeight / 2.0f};
}

Transform2D Stage::GetPixelTransform() const {
    return GetScreenTransform() * GetLocalTransform();
}

Vec2 Stage::PixelToStage(Vec2 pixel) const {
    return GetPixelTransform().Inverse().Apply(pixel);
}

// Doesn't check _enrolled itself: a node enrolled twice would be listed twice and run twice per
// pass.
void Stage::Enroll(const std::shared_ptr<Node>& node) {
    node->_enrolled = true;
    _enrolled.push_back(node);
}

// Returns owning copies, so handlers may enrol or release nodes while the caller loops.
std::vector<std::shared_ptr<Node>> Stage::EnrolledNodes() {
    std::vector<std::shared_ptr<Node>> nodes;
    nodes.reserve(_enrolled.size());
    for (auto& weak : _enrolled) {
        if (auto node = weak.lock())
            nodes.push_back(std::move(node));
    }
    return nodes;
}

void Stage::RunUpdateHandlers(float dt) {
    for (auto& node : EnrolledNodes()) {
        // An earlier handler may have taken this node off the stage.
        if (node->_stage == this)
            node->RunUpdateHandlers(dt);
    }
}

void Stage::RunTweens(float dt) {
    for (auto& node : EnrolledNodes()) {
        if (node->_stage == this)
            node->AdvanceTweens(dt);
    }
    // Forget nodes that left the stage or have nothing left to run; they enrol again
    // when they get new work on the stage.
    std::erase_if(_enrolled, [this](const std::weak_ptr<Node>& weak) {
        auto node = weak.lock();
        if (node && node->_stage == this && node->HasScheduledWork())
            return false;
        // Without clearing the flag, the node would still count as enrolled though it is no longer
        // listed.
        if (node)
            node->_enrolled = false;
        return true;
    });
}

void Stage::Draw(RenderContext& context) {
    DrawTree(context, GetScreenTransform(), 1.0f);
}

Touch Stage::MakeTouch(int id, Vec2 pixel) const {
    // Starting from the stored touch keeps the remaining position from TouchDown unchanged.
    Touch touch = _touch;
    touch.id = id;
    touch.previousPosition = _touch.position;
    touch.position = PixelToStage(pixel);
    return touch;
}

void Stage::TouchDown(int id, Vec2 pixel) {
    if (_touchActive)
        return;
    _touchActive = true;
    _touch = Touch{id, PixelToStage(pixel), PixelToStage(pixel), PixelToStage(pixel)};
    std::vector<std::shared_ptr<Node>> targets;
    CollectTouchTargets(targets);
    for (auto& target : targets) {
        if (target->_stage != this)
            continue;
        bool claimed = false;
        // If the call fails, no further target is asked; the touch stays active without an owner,
        // so other touches are ignored until it ends.
        if (!Guarded([&] { claimed = target->OnTouchBegan(_touch); }))
            break;
        if (claimed) {
            _touchOwner = target;
            break;
        }
    }
}

void Stage::TouchMove(int id, Vec2 pixel) {
    if (!_touchActive || id != _touch.id)
        return;
    _touch = MakeTouch(id, pixel);
    auto owner = GetTouchOwner();
    if (owner && !owner->TakesTouches()) {
        // The touch itself stays active, so its later moves reach nobody.
        _touchOwner.reset();
        Guarded([&] { owner->OnTouchCancelled(_touch); });
        return;
    }
    if (owner)
        Guarded([&] { owner->OnTouchMoved(_touch); });
}

void Stage::TouchUp(int id, Vec2 pixel) {
    if (!_touchActive || id != _touch.id)
        return;
    _touch = MakeTouch(id, pixel);
    _touchActive = false;
    auto owner = GetTouchOwner();
    // Cleared before the callback, which therefore already sees no owner.
    _touchOwner.reset();
    if (owner && !owner->TakesTouches())
        Guarded([&] { owner->OnTouchCancelled(_touch); });
    else if (owner)
        Guarded([&] { owner->OnTouchEnded(_touch); });
}

void Stage::TouchCancel(int id) {
    if (!_touchActive || id != _touch.id)
        return;
    _touchActive = false;
    auto owner = GetTouchOwner();
    _touchOwner.reset();
    if (owner)
        Guarded([&] { owner->OnTouchCancelled(_touch); });
}

std::shared_ptr<Node> Stage::GetTouchOwner() const {
    auto owner = _touchOwner.lock();
    return owner && owner->_stage == this ? owner : nullptr;
}

void Stage::DropTouchOwner(const Node& node) {
    if (_touchOwner.lock().get() == &node)
        _touchOwner.reset();
}

void Stage::KeyDown(Key key) {
    _keysDown.insert(key);
}

void Stage::EndFrame() {
    _keysDown.clear();
}

}  // namespace engine
