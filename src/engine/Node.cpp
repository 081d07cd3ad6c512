/*
 * Keeps the scene tree and each node's part in a frame. A node holds its children by shared_ptr
 * and its parent and stage by raw pointer, so the code that changes the tree also keeps those back
 * pointers right. Attaching and detaching walk the subtree children first, raising hooks that may
 * themselves change the tree; for this reason the loops run over copies and check state again
 * after callbacks. Sorting by z is put off: changes set _childrenNeedSort and GetChildren sorts
 * when next asked. Handlers and tweens wait in lists that RunUpdateHandlers and AdvanceTweens work
 * through and then prune.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/CallbackGuard.h"
#include "engine/RenderContext.h"
#include "engine/Stage.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
    // A child can outlive its parent through another shared_ptr, so its raw back pointer is
    // cleared here.
    for (auto& child : _children)
        child->_parent = nullptr;
}

void Node::SetZ(int z) {
    if (z == _z)
        return;
    _z = z;
    if (_parent)
        _parent->_childrenNeedSort = true;
}

void Node::AddChild(std::shared_ptr<Node> child) {
    if (!child || child.get() == this)
        return;
    // Keep the child alive while it leaves its previous parent.
    std::shared_ptr<Node> keep = child;
    if (child->_parent)
        child->_parent->RemoveChild(*child);
    child->_parent = this;
    // The argument is moved from here; the attach below has to go through keep.
    _children.push_back(std::move(child));
    _childrenNeedSort = true;
    if (_stage)
        keep->AttachToStage(_stage);
}

void Node::AddChild(std::shared_ptr<Node> child, int z) {
    if (!child)
        return;
    child->_z = z;
    AddChild(std::move(child));
}

void Node::RemoveChild(Node& child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::shared_ptr<Node>& c) { return c.get() == &child; });
    if (it == _children.end())
        return;
    // Erasing may drop the last owner, so this reference keeps the child alive through its removal
    // hooks. _parent is cleared first, so those hooks already see it without a parent.
    std::shared_ptr<Node> keep = *it;
    _children.erase(it);
    keep->_parent = nullptr;
    if (keep->_stage)
        keep->DetachFromStage();
}

void Node::RemoveFromParent() {
    if (_parent)
        _parent->RemoveChild(*this);
}

void Node::RemoveAllChildren() {
    std::vector<std::shared_ptr<Node>> children;
    // Swapping empties _children before any hook runs, so a hook that adds a child to this node
    // does not disturb the loop.
    children.swap(_children);
    for (auto& child : children) {
        child->_parent = nullptr;
        if (child->_stage)
            child->DetachFromStage();
    }
}

void Node::BringToFront() {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::shared_ptr<Node>& c) { return c.get() == this; });
    std::shared_ptr<Node> self = *it;
    siblings.erase(it);
    // The stable sort later puts the node last among equals only. With A and B at z 0 and C at z
    // 1, raising A gives B, C, A, which sorts to B, A, C.
    siblings.push_back(std::move(self));
    _parent->_childrenNeedSort = true;
}

const std::vector<std::shared_ptr<Node>>& Node::GetChildren() const {
    SortChildren();
    return _children;
}

void Node::SortChildren() const {
    if (!_childrenNeedSort)
        return;
    std::stable_sort(_children.begin(), _children.end(),
                     [](const auto& l, const auto& r) { return l->_z < r->_z; });
    _childrenNeedSort = false;
}

Transform2D Node::GetLocalTransform() const {
    return Transform2D::Compose(_position, _rotation, _scaleX, _scaleY);
}

Transform2D Node::GetStageTransform() const {
    Transform2D result;
    // Each parent's transform is multiplied on the left, up to but not including the stage. Off
    // the stage _stage is null and the walk ends at the root of the loose tree.
    for (const Node* node = this; node && node != _stage; node = node->_parent) {
        result = node->GetLocalTransform() * result;
    }
    return result;
}

Vec2 Node::LocalToStage(Vec2 local) const {
    return GetStageTransform().Apply(local);
}

Vec2 Node::StageToLocal(Vec2 stagePoint) const {
    return GetStageTransform().Inverse().Apply(stagePoint);
}

Rect Node::GetContentRect() const {
    // A size of 100 by 40 with anchor (0.5, 0.5) gives {-50, -20, 100, 40}, so the node's position
    // falls in the middle of the box.
    return {-_anchor.x * _size.x, -_anchor.y * _size.y, _size.x, _size.y};
}

bool Node::ContainsStagePoint(Vec2 stagePoint) const {
    return GetContentRect().Contains(StageToLocal(stagePoint));
}

Subscription Node::ScheduleUpdate(std::function<void(float)> handler) {
    // The flag is shared by the list entry and the Subscription. Clearing it cancels the handler
    // without touching the list, which may be in the middle of a pass.
    auto active = std::make_shared<bool>(true);
    _updateHandlers.push_back({active, std::move(handler)});
    EnrollIfNeeded();
    return Subscription(std::move(active));
}

TweenHandle Node::RunTween(Tween tween) {
    auto running = std::make_shared<Tween>(std::move(tween));
    _tweens.push_back(running);
    EnrollIfNeeded();
    return TweenHandle(running);
}

TweenHandle Node::Wait(float seconds, std::function<void()> action) {
    return RunTween(Tween::Wait(seconds).OnComplete(std::move(action)));
}

void Node::StopAllTweens() {
    // Stopped tweens stay in the list until AdvanceTweens drops them.
    for (auto& tween : _tweens)
        tween->Stop();
}

void Node::StopAllTweensInTree() {
    StopAllTweens();
    for (auto& child : _children)
        child->StopAllTweensInTree();
}

size_t Node::GetRunningTweenCount() const {
    return std::count_if(_tweens.begin(), _tweens.end(),
                         [](const auto& t) { return !t->IsStopped() && !t->IsFinished(); });
}

void Node::EnrollIfNeeded() {
    if (_stage && !_enrolled)
        _stage->Enroll(shared_from_this());
}

bool Node::HasScheduledWork() const {
    return !_updateHandlers.empty() || !_tweens.empty();
}

void Node::AttachToStage(Stage* stage) {
    // Set before the children are visited, so a child added by a hook meanwhile is attached by
    // AddChild itself; the !child->_stage test then keeps it from being attached twice.
    _stage = stage;
    if (HasScheduledWork() && !_enrolled)
        stage->Enroll(shared_from_this());
    // Children first joined: a node's added hook sees its subtree on the stage.
    std::vector<std::shared_ptr<Node>> children = _children;
    for (auto& child : children) {
        if (child->_parent == this && !child->_stage)
            child->AttachToStage(stage);
    }
    if (_stage != stage)
        return;  // a child's hook took this node off again
    Guarded([&] { OnAddedToStage(); });
    AddedToStageEvent.Raise();
}

void Node::DetachFromStage() {
    Stage* stage = _stage;
    // The flags are cleared as well as the list, because RunUpdateHandlers or a Subscription may
    // still hold one.
    for (auto& handler : _updateHandlers)
        *handler.active = false;
    _updateHandlers.clear();
    stage->DropTouchOwner(*this);
    std::vector<std::shared_ptr<Node>> children = _children;
    for (auto& child : children) {
        if (child->_stage)
            child->DetachFromStage();
    }
    // Cleared only after the children are detached, so the node's own hook runs last and sees it
    // off the stage.
    _stage = nullptr;
    Guarded([&] { OnRemovedFromStage(); });
    RemovedFromStageEvent.Raise();
}

void Node::RunUpdateHandlers(float dt) {
    // Handlers added during this pass first run next frame.
    const size_t count = _updateHandlers.size();
    // A handler may shrink the list or take the node off the stage, so both are checked again
    // before each call.
    for (size_t i = 0; i < count && i < _updateHandlers.size() && _stage; ++i) {
        std::shared_ptr<bool> active = _updateHandlers[i].active;
        if (!*active)
            continue;
        // Calls a copy, since the handler may add to or clear _updateHandlers and so destroy the
        // stored function while it runs.
        std::function<void(float)> handler = _updateHandlers[i].handler;
        Guarded(handler, dt);
    }
    std::erase_if(_updateHandlers, [](const UpdateHandler& h) { return !*h.active; });
}

void Node::AdvanceTweens(float dt) {
    // Tweens started during this pass first advance next frame.
    std::vector<std::shared_ptr<Tween>> tweens = _tweens;
    for (auto& tween : tweens) {
        if (!_stage)
            break;
        tween->Advance(*this, dt);
    }
    std::erase_if(_tweens, [](const auto& t) { return t->IsStopped() || t->IsFinished(); });
}

void Node::DrawTree(RenderContext& context, const Transform2D& parentTransform, float parentAlpha) {
    if (!_visible)
        return;
    float alpha = parentAlpha * _alpha;
    if (alpha <= 0.0f)
        return;
    Transform2D transform = parentTransform * GetLocalTransform();
    // With _alpha 0.25 and parentAlpha 1, the tree is drawn at alpha 1 and then covered by the
    // background colour with its alpha multiplied by 0.75, leaving a quarter of the picture.
    const bool fadeOverBackground = _fadeBackground && _alpha < 1.0f;
    const float drawnAlpha = fadeOverBackground ? parentAlpha : alpha;
    Draw(context, transform, drawnAlpha);
    for (auto& child : GetChildren())
        child->DrawTree(context, transform, drawnAlpha);
    if (fadeOverBackground) {
        Color cover = *_fadeBackground;
        cover.a *= parentAlpha * (1.0f - _alpha);
        context.FillScreen(cover);
    }
}

bool Node::TakesTouches() const {
    for (const Node* node = this; node != nullptr; node = node->_parent) {
        if (!node->_subtreeTouchEnabled)
            return false;
    }
    return true;
}

void Node::CollectTouchTargets(std::vector<std::shared_ptr<Node>>& targets) {
    if (!_visible || !_subtreeTouchEnabled)
        return;
    // Goes through the children in reverse draw order and adds the node after them, so targets
    // come out topmost first.
    const auto& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->CollectTouchTargets(targets);
    }
    if (_touchEnabled)
        targets.push_back(shared_from_this());
}

}  // namespace engine
