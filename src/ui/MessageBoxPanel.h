#pragma once

#include <memory>

#include "engine/NineSliceSprite.h"

// The cream "message_box" panel of popups and of the editor's boxes, stretched to any size
// without stretching its rounded border.
inline std::shared_ptr<engine::NineSliceSprite> MessageBoxPanel(float width, float height) {
    return std::make_shared<engine::NineSliceSprite>(
        "message_box", engine::Insets{42.0f, 68.0f, 70.0f, 42.0f}, width, height);
}
