/*
 * Shows one painting tool as a picture in a container laid over a fully transparent button. The
 * constructor builds these two layers and leaves the rest to SetTool, which can be called again
 * later to swap the picture and the button's user data together. Some pictures carry tweens that
 * repeat forever, so both SetTool and OnRemovedFromStage stop the tweens of whatever the container
 * holds.
 */
#include "editor/EditorToolButton.h"

#include "engine/AtlasManager.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "model/ModelError.h"
#include "views/VehicleControl.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

}  // namespace

EditorToolButton::EditorToolButton(const EditorTool& tool, float width, float height)
    : Button(std::make_shared<engine::Button>(engine::AtlasManager::PLAIN_WHITE)),
      _toolContainer(std::make_shared<engine::Node>()),
      _width(width),
      _height(height) {
    Button->SetSize(width, height);
    Button->SetAlpha(0);
    AddChild(Button);
    AddChild(_toolContainer);
    SetTool(tool);
}

void EditorToolButton::SetTool(const EditorTool& tool) {
    // Tweens are stopped while the container still lists its pictures; after RemoveAllChildren
    // this loop would find nothing to stop.
    for (const auto& picture : _toolContainer->GetChildren()) {
        picture->StopAllTweens();
    }
    _toolContainer->RemoveAllChildren();
    std::shared_ptr<engine::Node> picture;
    switch (tool.Type) {
        case EditorToolTypeEnum::Eraser:
            picture = std::make_shared<engine::Sprite>("recycler");
            break;
        case EditorToolTypeEnum::Color:
            picture = std::make_shared<VehicleControl>(std::make_shared<Vehicle>(tool.Trait), 0, 0,
                                                       _width, _height, false);
            break;
        case EditorToolTypeEnum::BlackHole:
            picture = std::make_shared<engine::Sprite>("cell_blackhole");
            picture->RunTween(Tween::To(TweenProperty::Rotation, 360, 6)
                                  .Repeat(Tween::Forever, engine::LoopMode::Restart));
            break;
        case EditorToolTypeEnum::Teleport:
            picture = std::make_shared<engine::Sprite>("cell_vortex");
            picture->RunTween(Tween::To(TweenProperty::Scale, 0.7f, 2)
                                  .Repeat(Tween::Forever, engine::LoopMode::Yoyo));
            picture->RunTween(Tween::To(TweenProperty::Rotation, 360, 5.5f)
                                  .Repeat(Tween::Forever, engine::LoopMode::Restart));
            break;
        default:
            throw ModelError("unkown editor tool type");
    }
    // The colour tool's VehicleControl already got its width and height in its constructor; the
    // plain sprites are sized and raised here.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(picture.get())) {
        sprite->SetSize(_width, _height);
        sprite->SetY(PICTURE_RAISE);
    }
    _toolContainer->AddChild(picture);
    // The trait is read for every tool type, the eraser included, so a tool must always come with
    // one.
    Button->SetUserData(tool.Trait->Data());
}

void EditorToolButton::OnRemovedFromStage() {
    for (const auto& picture : _toolContainer->GetChildren()) {
        picture->StopAllTweens();
    }
    engine::Node::OnRemovedFromStage();
}
