/*
 * Drives the frames until Quit: in a window the pacer gives each frame its length and learns
 * whether it was presented, headless frames have a fixed length, and a hidden window only waits
 * for events.
 */
#include "engine/Application.h"

namespace engine {

void Application::WaitWhileHidden() {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, HIDDEN_WAKE_MS)) {
        HandleSystemEvent(event);
        PollSystemEvents();
    }
    if (!_hidden)
        _pacer->Resume();
}

void Application::Run(const std::function<void()>& beforeEachFrame) {
    while (!_quitting) {
        if (_pacer && _hidden) {
            WaitWhileHidden();
            continue;
        }
        if (beforeEachFrame)
            beforeEachFrame();
        // The handler may have called Quit; no further frame runs then.
        if (_quitting)
            break;
        if (!_pacer) {
            RunFrame(HEADLESS_FRAME_TIME);
            continue;
        }
        const float dt = _pacer->BeginFrame();
        RunFrame(dt);
        _pacer->EndFrame(_presented);
        RecordFrameLength(dt);
    }
}

}  // namespace engine
