// The browser owns the loop: it calls a frame at each display refresh of a visible page and none
// while the page is hidden, so there is nothing to pace or to wait for. The loop never returns:
// the page's life is the game's.
#include <emscripten/emscripten.h>

#include "engine/Application.h"

namespace engine {
namespace {

std::function<void()> gBeforeEachFrame;

}  // namespace

void Application::BrowserFrame(void* application) {
    Application& self = *static_cast<Application*>(application);
    if (gBeforeEachFrame)
        gBeforeEachFrame();
    if (self._quitting) {
        emscripten_cancel_main_loop();
        // The page says the game has ended: a page cannot close its own tab.
        EM_ASM(if (Module.quoxleEnded) Module.quoxleEnded(););
        return;
    }
    const float dt = self._pacer->BeginFrame();
    self.RunFrame(dt);
    self.RecordFrameLength(dt);
}

void Application::Run(const std::function<void()>& beforeEachFrame) {
    gBeforeEachFrame = beforeEachFrame;
    emscripten_set_main_loop_arg(&BrowserFrame, this, 0, true);
}

}  // namespace engine

// The browser's back button or gesture, which the page keeps from leaving it: the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void quoxle_back() {
    if (engine::Application* application = engine::Application::Current()) {
        engine::InputEvent event;
        event.type = engine::InputEvent::Type::KeyDown;
        event.key = engine::Key::Escape;
        application->PostInput(event);
    }
}
