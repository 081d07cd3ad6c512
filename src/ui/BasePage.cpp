/*
 * Guards a page's way out and its keys, and answers how large the screen is. Leave sets one flag
 * that both the navigator wrapper and TakeBackKey test, so a fading page can neither ask for
 * another page nor react to keys.
 */
#include "ui/BasePage.h"

#include "engine/Application.h"
#include "engine/Key.h"
#include "engine/Stage.h"
#include "model/DebugHelper.h"

void BasePage::OwnNavigator::GoToPage(PageEnum pageType, std::shared_ptr<Level> level,
                                      GamePageModeEnum gamePageMode, int param1, int param2) {
    if (_page._isLeaving) {
        DebugHelper::LogWarning("a page that is leaving asked for another: ignored");
        return;
    }
    // _navigator is set here, because Navigator() throws before handing out this wrapper without
    // one.
    _page._navigator->GoToPage(pageType, std::move(level), gamePageMode, param1, param2);
}

void BasePage::Leave() {
    _isLeaving = true;
    SetSubtreeTouchEnabled(false);
}

bool BasePage::TakeBackKey() {
    const engine::Stage* stage = GetStage();
    if (stage == nullptr || _isLeaving) {
        return false;
    }
    // Taken here because every page asks for its back key each frame.
    if (stage->WentDown(engine::Key::Enter)) {
        _popups.TakeEnterKey();
    }
    if (!stage->WentDown(engine::Key::Escape)) {
        return false;
    }
    // An open popup uses up Escape, so the page hears false and must not act on it.
    return !_popups.TakeBackKey();
}

void BasePage::SetVisibleSize(engine::Vec2 size) {
    _visibleSize = size;
}

void BasePage::Resize(engine::Vec2 size) {
    _visibleSize = size;
    OnResized();
}

engine::Vec2 BasePage::VisibleSize() const {
    if (_visibleSize) {
        return *_visibleSize;
    }
    if (engine::Application* application = engine::Application::Current()) {
        return application->GetStage().GetVisibleSize();
    }
    return {720, engine::Stage::DESIGN_HEIGHT};
}
