#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Key.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class RenderContext;

// The root of the scene graph. Its children live in stage coordinates: design units with the
// origin at the centre of the screen and y up, the screen being DESIGN_HEIGHT units tall at
// the stage's own scale 1. The stage runs the per-frame handlers and tweens of the nodes on
// it, dispatches single touches and remembers the keys pressed this frame.
class Stage : public Node {
public:
    static constexpr float DESIGN_HEIGHT = 1280.0f;
    // Art is taken at 1x up to this many pixels of screen length, at 2x above.
    static constexpr int MAX_LENGTH_AT_RESOURCE_SCALE_1 = 1280;

    Stage(int pixelWidth, int pixelHeight);

    void SetScreenSize(int pixelWidth, int pixelHeight);
    int GetPixelWidth() const { return _pixelWidth; }
    int GetPixelHeight() const { return _pixelHeight; }
    // Pixels per design unit at the stage's own scale 1: pixel height / 1280.
    float GetDisplayScale() const;
    // 1 up to 1280 pixels of screen length, 2 above.
    int GetResourceScale() const;
    // The file suffix of the resource scale: "" or "_Scale2".
    std::string GetResourceSuffix() const;
    // The same for a screen of that many pixels, before there is a stage.
    static std::string ResourceSuffixFor(int pixelWidth, int pixelHeight);
    // The screen in design units at the stage's own scale 1.
    Vec2 GetScreenSizeInPoints() const;
    // The screen in stage coordinates (the stage's own scale applied).
    Vec2 GetVisibleSize() const;
    // Maps stage coordinates to pixels (top-left origin, y down).
    Transform2D GetPixelTransform() const;
    Vec2 PixelToStage(Vec2 pixel) const;

    // One frame's scene work, in frame order.
    void RunUpdateHandlers(float dt);
    void RunTweens(float dt);
    void Draw(RenderContext& context);

    // Touch input in pixels. Only one touch is followed at a time.
    void TouchDown(int id, Vec2 pixel);
    void TouchMove(int id, Vec2 pixel);
    void TouchUp(int id, Vec2 pixel);
    void TouchCancel(int id);
    // The node following the touch in progress, if any.
    std::shared_ptr<Node> GetTouchOwner() const;

    // Keys. WentDown is true during the frame that follows the press.
    void KeyDown(Key key);
    bool WentDown(Key key) const { return _keysDown.contains(key); }
    void EndFrame();

    Event<int, int> ScreenResizedEvent;

private:
    friend class Node;
    void Enroll(const std::shared_ptr<Node>& node);
    void DropTouchOwner(const Node& node);
    std::vector<std::shared_ptr<Node>> EnrolledNodes();
    Touch MakeTouch(int id, Vec2 pixel) const;
    // Maps the stage's parent space (the screen in design units, centred, y up) to pixels.
    Transform2D GetScreenTransform() const;

    int _pixelWidth;
    int _pixelHeight;
    std::vector<std::weak_ptr<Node>> _enrolled;
    std::weak_ptr<Node> _touchOwner;
    bool _touchActive = false;
    Touch _touch;
    std::set<Key> _keysDown;
};

}  // namespace engine
