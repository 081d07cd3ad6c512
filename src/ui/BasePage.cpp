#include "ui/BasePage.h"

#include "engine/Key.h"
#include "engine/Stage.h"

void BasePage::Leave() {
    _isLeaving = true;
    SetSubtreeTouchEnabled(false);
}

bool BasePage::TakeBackKey() {
    const engine::Stage* stage = GetStage();
    if (stage == nullptr || !stage->WentDown(engine::Key::Escape) || _isLeaving) {
        return false;
    }
    return !_popups.TakeBackKey();
}
