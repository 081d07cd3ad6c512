#pragma once

#include <memory>

#include "content/EditorTool.h"
#include "engine/Button.h"
#include "engine/Node.h"

// One painting tool: its picture over an invisible button whose user data is the tool's trait
// character.
class EditorToolButton : public engine::Node {
public:
    // The pictures of black holes, teleports and the eraser sit this far above the centre.
    static constexpr float PICTURE_RAISE = 15;

    EditorToolButton(const EditorTool& tool, float width, float height);

    void SetTool(const EditorTool& tool);

    std::shared_ptr<engine::Button> Button;
    const std::shared_ptr<engine::Node>& ToolContainer() const { return _toolContainer; }

protected:
    void OnRemovedFromStage() override;

private:
    std::shared_ptr<engine::Node> _toolContainer;
    float _width;
    float _height;
};
