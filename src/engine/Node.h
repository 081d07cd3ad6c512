#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Subscription.h"
#include "engine/Touch.h"
#include "engine/Transform2D.h"
#include "engine/Tween.h"

namespace engine {

class Stage;
class RenderContext;

// A scene-graph node: a transform (position, scale, clockwise rotation in degrees), an alpha
// that multiplies down the tree, a tint for its own content, an anchor placing its content
// box around its position, visibility, a sort z and owned children drawn in z order (equal z
// in insertion order). Nodes live in std::shared_ptr; a parent owns its children.
//
// Coordinates are design units with y up. "Stage coordinates" are those of the stage's
// children. Tweens and per-frame handlers belong to the node: they run only while it is on
// the stage and die with it, so no callback ever reaches a destroyed node.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    float GetX() const { return _position.x; }
    float GetY() const { return _position.y; }
    Vec2 GetPosition() const { return _position; }
    void SetX(float x) { _position.x = x; }
    void SetY(float y) { _position.y = y; }
    void SetPosition(float x, float y) { _position = {x, y}; }
    void SetPosition(Vec2 position) { _position = position; }

    float GetScaleX() const { return _scaleX; }
    float GetScaleY() const { return _scaleY; }
    float GetScale() const { return _scaleX; }
    void SetScaleX(float scale) { _scaleX = scale; }
    void SetScaleY(float scale) { _scaleY = scale; }
    void SetScale(float scale) { _scaleX = _scaleY = scale; }

    float GetRotation() const { return _rotation; }
    void SetRotation(float degrees) { _rotation = degrees; }

    float GetAlpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }

    // Fading over a plain background: below full alpha the node and its children are drawn
    // as if opaque, then the background colour at 1 - alpha covers the screen. That is the
    // look of the whole tree fading over the background (rather than of each of its pictures
    // fading over the ones below), at the cost of one rectangle instead of every picture
    // blended. Only for a node drawn over nothing but that colour, such as a page on the
    // cleared screen.
    void SetFadeBackground(std::optional<Color> background) { _fadeBackground = background; }

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

    Vec2 GetAnchor() const { return _anchor; }
    virtual void SetAnchor(float x, float y) { _anchor = {x, y}; }

    // The unscaled size of the node's own content (zero for a plain container).
    Vec2 GetSize() const { return _size; }
    float GetWidth() const { return _size.x; }
    float GetHeight() const { return _size.y; }

    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    int GetZ() const { return _z; }
    void SetZ(int z);

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Tree. AddChild takes the child from its previous parent first.
    void AddChild(std::shared_ptr<Node> child);
    void AddChild(std::shared_ptr<Node> child, int z);
    void RemoveChild(Node& child);
    void RemoveFromParent();
    void RemoveAllChildren();
    // Moves the node after its siblings of the same z.
    void BringToFront();
    Node* GetParent() const { return _parent; }
    // Children in draw order.
    const std::vector<std::shared_ptr<Node>>& GetChildren() const;
    Stage* GetStage() const { return _stage; }
    bool IsOnStage() const { return _stage != nullptr; }

    // Coordinates.
    Transform2D GetLocalTransform() const;
    Transform2D GetStageTransform() const;
    Vec2 LocalToStage(Vec2 local) const;
    Vec2 StageToLocal(Vec2 stagePoint) const;
    // The content box in local coordinates, placed by the anchor.
    Rect GetContentRect() const;
    bool ContainsStagePoint(Vec2 stagePoint) const;

    // Per-frame handler, called with the frame time in seconds while the node is on the
    // stage. Taking the node off the stage cancels it.
    [[nodiscard]] Subscription ScheduleUpdate(std::function<void(float)> handler);

    // Tweens run while the node is on the stage (they pause off stage). A tween's callbacks
    // belong to the node: capture the node itself weakly (or by plain pointer), never by
    // std::shared_ptr, or node and tween keep each other alive.
    TweenHandle RunTween(Tween tween);
    // A timer: the action runs once after the given time.
    TweenHandle Wait(float seconds, std::function<void()> action);
    void StopAllTweens();
    void StopAllTweensInTree();
    size_t GetRunningTweenCount() const;

    // Touch handling: enabled nodes are asked, topmost first, whether they claim a new touch;
    // the claimer alone then follows it to its end.
    void SetTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool IsTouchEnabled() const { return _touchEnabled; }
    // False: neither the node nor any node under it takes touches, and a touch one of them
    // follows is cancelled at its next move or end.
    void SetSubtreeTouchEnabled(bool enabled) { _subtreeTouchEnabled = enabled; }
    bool IsSubtreeTouchEnabled() const { return _subtreeTouchEnabled; }
    // Whether the node and every node above it let touches through.
    bool TakesTouches() const;
    virtual bool OnTouchBegan(const Touch&) { return false; }
    virtual void OnTouchMoved(const Touch&) {}
    virtual void OnTouchEnded(const Touch&) {}
    virtual void OnTouchCancelled(const Touch&) {}

    Event<> AddedToStageEvent;
    Event<> RemovedFromStageEvent;

protected:
    virtual void OnAddedToStage() {}
    virtual void OnRemovedFromStage() {}
    // Draws the node's own content; pixelTransform maps local coordinates to pixels.
    virtual void Draw(RenderContext&, const Transform2D& /*pixelTransform*/, float /*alpha*/) {}
    void SetContentSize(float width, float height) { _size = {width, height}; }

private:
    friend class Stage;
    struct UpdateHandler {
        std::shared_ptr<bool> active;
        std::function<void(float)> handler;
    };

    void AttachToStage(Stage* stage);
    void DetachFromStage();
    void SortChildren() const;
    bool HasScheduledWork() const;
    void RunUpdateHandlers(float dt);
    void AdvanceTweens(float dt);
    void DrawTree(RenderContext& context, const Transform2D& parentTransform, float parentAlpha);
    void CollectTouchTargets(std::vector<std::shared_ptr<Node>>& targets);
    void EnrollIfNeeded();

    Vec2 _position;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    float _alpha = 1.0f;
    std::optional<Color> _fadeBackground;
    Color _color;
    Vec2 _anchor{0.5f, 0.5f};
    Vec2 _size;
    bool _visible = true;
    int _z = 0;
    std::string _name;
    bool _touchEnabled = false;
    bool _subtreeTouchEnabled = true;

    Node* _parent = nullptr;
    Stage* _stage = nullptr;
    mutable std::vector<std::shared_ptr<Node>> _children;
    mutable bool _childrenNeedSort = false;
    std::vector<UpdateHandler> _updateHandlers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    bool _enrolled = false;
};

}  // namespace engine
