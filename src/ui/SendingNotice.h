#pragma once

#include <memory>

#include "engine/Node.h"
#include "ui/UIShadowedLabel.h"

// The pulsing line between the board and the bottom bar while a request of the page runs.
class SendingNotice {
public:
    // On parent (the page), in place of the one shown before.
    void Show(engine::Node& parent, const char* key);
    void Hide();
    bool IsShown() const { return _label != nullptr; }

private:
    std::shared_ptr<UIShadowedLabel> _label;
};
