/*
 * Lays out the editor's tools in a popup and closes it with the character of the tool the player
 * picks. The constructor builds the buttons and leaves out tools the current world doesn't offer;
 * Create subscribes to each button's release, and Destroy drops those subscriptions. A release
 * reads the character that EditorToolButton stored in the button and hands it on as the popup's
 * result.
 */
#include "editor/EditorToolboxView.h"

#include <any>

#include "content/AssetsManager.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "ui/UIColors.h"
#include "ui/UILabel.h"
#include "views/PassengerControl.h"

EditorToolboxView::EditorToolboxView() : BasePopup(WIDTH, HEIGHT, true, true) {
    AddLabel("ship_brushes_tools_label", 0, 318, Config::MEDIUM_FONT_SCALE);
    AddTool('0', -160, 200);
    AddTool('1', 0, 200);
    AddTool('2', 160, 200);
    AddTool('3', -80, 40);
    AddTool('4', 80, 40);

    const bool hasBlackHoles =
        AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum::BlackHole);
    const bool hasTeleports =
        AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum::Teleport);
    // The bottom row is spread by what is available: the eraser stands alone at 0, beside a black
    // hole at -150 and 100, or with both others at -150, 0 and 150.
    const float eraserX = hasBlackHoles ? -150 : 0;
    AddLabel("ship_erase_tool_label", eraserX, -95, Config::SMALL_FONT_SCALE);
    AddTool(Config::EMPTY_ITEM_TRAIT, eraserX, -205);
    if (hasBlackHoles) {
        const float x = hasTeleports ? 0 : 100;
        AddLabel("blackhole_tool_label", x, -95, Config::SMALL_FONT_SCALE);
        AddTool(Config::BLACKHOLE_TRAIT, x, -205);
    }
    if (hasTeleports) {
        AddLabel("teleport_tool_label", 150, -95, Config::SMALL_FONT_SCALE);
        AddTool(Config::TELEPORT_TRAIT, 150, -205);
    }

    auto alien = std::make_shared<PassengerControl>(
        std::make_shared<Passenger>(std::make_shared<const Trait>('3')), 0, 0, 150, 150, false);
    // Positions count from the popup's centre with y pointing up, so this is 76 in from the right
    // edge and 75 above the bottom.
    alien->SetPosition(WIDTH / 2 - 76, 75 - HEIGHT / 2);
    if (alien->BGSprite) {
        alien->BGSprite->SetColor(engine::Color{0.227f, 0.729f, 0.804f, 1});
    }
    AddChild(alien);
}

void EditorToolboxView::AddTool(char traitCharacter, float x, float y) {
    auto button = std::make_shared<EditorToolButton>(EditorTool(traitCharacter), TOOL_SIZE,
                                                     TOOL_SIZE);
    button->SetPosition(x, y);
    AddChild(button);
    // Kept in addition to the child list so that Create can reach the buttons by their own type.
    _editorToolsButtons.push_back(button);
}

void EditorToolboxView::AddLabel(const char* key, float x, float y, float scale) {
    auto label = std::make_shared<UILabel>(key);
    label->SetColor(UIColors::MESSAGE_BOX_TEXT_COLOR);
    label->SetScale(scale);
    label->SetPosition(x, y);
    AddChild(label);
}

// Calls must alternate with Destroy: a second Create in a row would add a second set of handlers,
// and one release would then raise the close event twice.
void EditorToolboxView::Create() {
    for (const auto& tool : _editorToolsButtons) {
        _subscriptions.push_back(tool->Button->ReleaseEvent.Subscribe(
            [this](engine::Button& button) { HandleButtonSignalRelease(button); }));
    }
    BasePopup::Create();
}

void EditorToolboxView::Destroy() {
    // The handlers capture this, so they mustn't outlive the popup.
    _subscriptions.clear();
    BasePopup::Destroy();
}

void EditorToolboxView::HandleButtonSignalRelease(engine::Button& button) {
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing. The popup then logs the error and stays open.
    const char* character = std::any_cast<char>(&button.GetUserData());
    if (character == nullptr) {
        DebugHelper::LogError("EditorToolboxView: a tool button without its tool");
        return;
    }
    // Makes a string of one character, so '3' becomes "3".
    RaiseClosePopupEvent(std::string(1, *character));
}
