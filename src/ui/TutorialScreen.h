#pragma once

#include "engine/Application.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Stage.h"

namespace tutorial_screen {

// The screen in stage coordinates: that of the node's stage, else of the running application,
// else a 16:9 one.
inline engine::Vec2 Size(const engine::Node* node = nullptr) {
    if (node != nullptr && node->GetStage() != nullptr)
        return node->GetStage()->GetVisibleSize();
    if (engine::Application* app = engine::Application::Current())
        return app->GetStage().GetVisibleSize();
    return {720, 1280};
}

}  // namespace tutorial_screen
