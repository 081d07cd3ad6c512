/*
 * Ties a paintable trait to a tool type and a shared list of world numbers, and lets a tool be
 * recovered from its trait character through the catalogue in AssetsManager.
 */
#include "content/EditorTool.h"

#include <algorithm>

#include "content/AssetsManager.h"
#include "model/ModelError.h"

EditorTool::EditorTool(TraitPtr trait, EditorToolTypeEnum type, WorldList availableInWorldList)
    : Trait(std::move(trait)), Type(type), AvailableInWorldList(std::move(availableInWorldList)) {}

EditorTool::EditorTool(char traitCharacter, EditorToolTypeEnum type, WorldList availableInWorldList)
    : EditorTool(std::make_shared<const ::Trait>(traitCharacter), type,
                 std::move(availableInWorldList)) {}

// Needs the catalogue to be built already. The copy shares the catalogue's trait and world list
// instead of making new ones.
EditorTool::EditorTool(char traitCharacter) : Type(EditorToolTypeEnum::Eraser) {
    for (const EditorTool& tool : AssetsManager::EditorToolsCollection) {
        if (tool.Trait->Data() == traitCharacter) {
            *this = tool;
            return;
        }
    }
    throw ModelError("unkown tool");
}

bool EditorTool::IsOfferedInWorld(int worldId) const {
    // A tool with no list is offered nowhere.
    return AvailableInWorldList &&
           std::find(AvailableInWorldList->begin(), AvailableInWorldList->end(), worldId) !=
               AvailableInWorldList->end();
}
