#pragma once

#include <memory>
#include <vector>

#include "editor/EditorToolButton.h"
#include "engine/Subscription.h"
#include "ui/BasePopup.h"

// The editor's box of painting tools: the five colours, the eraser, and the black hole and
// teleport where the current world offers them. Closes with the chosen tool's trait character.
class EditorToolboxView : public BasePopup {
public:
    static constexpr float WIDTH = 540;
    static constexpr float HEIGHT = 800;
    static constexpr float TOOL_SIZE = 135;

    EditorToolboxView();

    void Create() override;
    void Destroy() override;

    const std::vector<std::shared_ptr<EditorToolButton>>& ToolButtons() const {
        return _editorToolsButtons;
    }

private:
    void AddTool(char traitCharacter, float x, float y);
    void AddLabel(const char* key, float x, float y, float scale);
    void HandleButtonSignalRelease(engine::Button& button);

    std::vector<std::shared_ptr<EditorToolButton>> _editorToolsButtons;
    std::vector<engine::Subscription> _subscriptions;
};
