#pragma once

#include <memory>
#include <vector>

#include "model/Trait.h"

enum class EditorToolTypeEnum : int { Eraser = 0, Color = 1, BlackHole = 2, Teleport = 3 };

// A painting tool of the level editor: the trait it paints into the ship matrix and the
// numbers of the worlds that offer it.
class EditorTool {
public:
    using WorldList = std::shared_ptr<const std::vector<int>>;

    EditorTool(TraitPtr trait, EditorToolTypeEnum type, WorldList availableInWorldList);
    EditorTool(char traitCharacter, EditorToolTypeEnum type, WorldList availableInWorldList);
    // The catalogue's tool of that trait character (its very trait object and type); throws
    // ModelError "unkown tool" when the catalogue has none.
    explicit EditorTool(char traitCharacter);

    bool IsOfferedInWorld(int worldId) const;

    TraitPtr Trait;
    EditorToolTypeEnum Type;
    WorldList AvailableInWorldList;
};
