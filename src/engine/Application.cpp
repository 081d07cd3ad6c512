/*
 * Sets up SDL with either a window or an in-memory surface, and carries input, time and drawing
 * from there to the stage. System events and queued input both end as stage touches and keys in
 * pixels. RunFrame then advances handlers, tweens, hooks and sound before it decides whether the
 * picture needs drawing at all. That decision rests on state which the event handlers share with
 * it: whether the window is hidden, whether its picture was lost, and the signature of the last
 * picture shown. Construction and destruction mirror each other, since the stage and the render
 * context need the renderer and SDL alive.
 */
#include "engine/Application.h"

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "engine/AtlasManager.h"
#include "engine/CallbackGuard.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screenshot.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// Set near the end of the constructor, so a constructor that threw leaves it null and another
// application can still be tried.
Application* gCurrent = nullptr;

// Android's back button counts as Escape. A key not listed gives nullopt, and the caller drops it.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

// No destructor runs for an object whose constructor throws, so the failure branches for a missing
// display and a missing renderer close by hand what is already open.
Application::Application(ApplicationSettings settings) : _settings(std::move(settings)) {
    if (gCurrent)
        throw std::runtime_error("an application is already running");
    // The seed is tested for presence, not value: a seed of 0 is used as given.
    Random::Seed(_settings.seed ? *_settings.seed : SDL_GetPerformanceCounter());
    // Headless leaves out the video system, so it starts on a machine without a display.
    Uint32 systems = _settings.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    // Where there is no display SDL falls back on a driver without a screen, and the game would
    // run where nobody sees it. Only a driver asked for by name (SDL_VIDEODRIVER) may be one.
    if (!_settings.headless) {
        // SDL returns null when no driver is running, and a std::string must not be built from
        // null.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // A variable that is set but empty counts as not asked for.
        if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
            SDL_Quit();
            throw std::runtime_error("no display to open a window on (DISPLAY or WAYLAND_DISPLAY)");
        }
    }
    IMG_Init(IMG_INIT_PNG);
    if (_settings.headless) {
        // If the surface cannot be made the renderer stays null, and the common check further down
        // reports it.
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _settings.width, _settings.height, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        _renderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
    } else {
        // Hidden until the renderer is made, which may make the window anew.
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                       (_settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
        // The real frame is unknown until the window exists, so a typical one is assumed here and
        // FitFramedWindow corrects the place later.
        const ScreenRect placed =
            WindowPlacement::Place(_settings.width, _settings.height, _settings.position,
                                   UsableArea(_settings.position), WindowPlacement::TYPICAL_FRAME);
        _window = SDL_CreateWindow(_settings.title.c_str(), placed.x, placed.y, placed.width,
                                   placed.height, flags);
        if (_window) {
            // Pictures drawn larger or smaller than their pixels are sampled smoothly (a growing
            // ring is not stair-stepped); read as each texture is made.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            // An accelerated renderer with vsync is tried first, the software one only when that
            // fails.
            _renderer = SDL_CreateRenderer(_window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!_renderer)
                _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (_renderer) {
            SDL_ShowWindow(_window);
            // Remembered at once, because a window that is never moved may send no move event.
            SDL_GetWindowPosition(_window, &_windowedX, &_windowedY);
            _framePending = true;
            // The window manager gets three seconds to tell the frame's borders; FitFramedWindow
            // gives up after that.
            _framePendingUntil = SDL_GetTicks() + 3000;
        }
    }
    // A failed window or surface also ends here, as either leaves the renderer null.
    if (!_renderer) {
        // Copied before the clean-up, whose own SDL calls could replace the message.
        std::string error = SDL_GetError();
        if (_window)
            SDL_DestroyWindow(_window);
        if (_surface)
            SDL_FreeSurface(_surface);
        IMG_Quit();
        SDL_Quit();
        throw std::runtime_error("cannot open the " +
                                 std::string(_settings.headless ? "off-screen picture" : "window") +
                                 ": " + error);
    }
    _renderContext = std::make_unique<RenderContext>(_renderer, _surface);
    // These two hold the window's size in points first, kept as the windowed size, and then the
    // renderer's size in pixels for the stage. On a display with doubled density a 540x960 window
    // gives a 1080x1920 stage.
    int width = _settings.width, height = _settings.height;
    if (_window)
        SDL_GetWindowSize(_window, &width, &height);
    _windowedWidth = width;
    _windowedHeight = height;
    if (_window) {
        SDL_GetRendererOutputSize(_renderer, &width, &height);
        SDL_RendererInfo info{};
        // Vsync was only a request, so the renderer is asked what it got. If the question fails,
        // info stays zeroed: no vsync and the name "?".
        const bool vsync = SDL_GetRendererInfo(_renderer, &info) == 0 &&
                           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        _pacer = std::make_unique<FramePacer>(_clock, DisplayRefreshRate(), vsync);
        Log::Info(std::string("Renderer ") + (info.name ? info.name : "?") +
                  (vsync ? ", vsync reported" : ", no vsync") + ", display refresh " +
                  std::to_string(static_cast<int>(DisplayRefreshRate())) + " Hz");
    }
    _stage = std::make_shared<Stage>(width, height);
    _audio = std::make_unique<AudioPlayer>(_settings.headless);
    _device.SetNetworkReachable(!_settings.offline);
    // Gives the value of -1 as unsigned when SDL has no event numbers left; BringToFrontSoon and
    // HandleSystemEvent both check for it.
    _bringToFrontEvent = SDL_RegisterEvents(1);
    gCurrent = this;
    // Comes last because SetFullscreen resizes the stage, which must exist, and because the
    // windowed size must be saved before the window covers the screen.
    if (_window && _settings.fullscreen)
        SetFullscreen(true);
}

// A point on no display, or no point, falls back to display 0. SDL_PointInRect leaves out the
// right and bottom edges, so with two displays 1920 wide side by side x = 1920 belongs to the
// second alone.
ScreenRect Application::UsableArea(std::optional<std::pair<int, int>> point) {
    int display = 0;
    if (point) {
        const SDL_Point p{point->first, point->second};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) {
                display = i;
                break;
            }
        }
    }
    SDL_Rect usable{0, 0, 0, 0};
    // When SDL cannot tell, a very large area stands in, so that placement never works with an
    // empty rectangle.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {0, 0, 16384, 16384};
    return {usable.x, usable.y, usable.w, usable.h};
}

// Called in every window frame, but moves the window at most once: the pending flag is dropped as
// soon as the borders are known or the time is up.
void Application::FitFramedWindow() {
    if (!_framePending)
        return;
    WindowFrame frame;
    // Borders that are all zero count as not told yet. Joining them with | gives zero only if all
    // four are, so a title bar of 30 alone is enough.
    const bool told = SDL_GetWindowBordersSize(_window, &frame.top, &frame.left, &frame.bottom,
                                               &frame.right) == 0 &&
                      (frame.top | frame.left | frame.bottom | frame.right) != 0;
    // Asked again next frame until the deadline. SDL_TICKS_PASSED still compares rightly when the
    // 32-bit tick count wraps round.
    if (!told) {
        // No window manager, or one that draws no frame.
        _framePending = !SDL_TICKS_PASSED(SDL_GetTicks(), _framePendingUntil);
        return;
    }
    // Dropped before the fullscreen check, so a window that is fullscreen or maximised at this
    // moment is not moved later either.
    _framePending = false;
    if ((SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0)
        return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    // The wanted size and position are again those of the settings, but the display is the one
    // where the window really landed.
    const ScreenRect placed = WindowPlacement::Place(
        _settings.width, _settings.height, _settings.position, UsableArea(std::pair{x, y}), frame);
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    if (placed == ScreenRect{x, y, width, height})
        return;
    Log::Info("Window placed at " + std::to_string(placed.x) + "," + std::to_string(placed.y) +
              " " + std::to_string(placed.width) + "x" + std::to_string(placed.height) +
              " in its frame");
    SDL_SetWindowSize(_window, placed.width, placed.height);
    SDL_SetWindowPosition(_window, placed.x, placed.y);
}

// Closes in the reverse order of need: stage, sound and render context first, then the renderer,
// then the window or surface it draws on, and SDL last.
Application::~Application() {
    // No page draws any more: the decodes under way end while the rest closes.
    AtlasManager::StopDecoding();
    LogFrameLengths();
    // Cleared before the stage is emptied, so code that runs during the teardown gets null from
    // Current instead of a half-closed application.
    gCurrent = nullptr;
    _stage->RemoveAllChildren();
    _stage.reset();
    _audio.reset();
    _renderContext.reset();
    // Atlases still decoding use the image library, which closes below.
    AtlasManager::DropPreloads();
    SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_surface)
        SDL_FreeSurface(_surface);
    IMG_Quit();
    SDL_Quit();
}

Application* Application::Current() {
    return gCurrent;
}

Subscription Application::AddFrameHook(std::function<void(float)> hook) {
    return _frameHooks.Subscribe([hook = std::move(hook)](float dt) { Guarded(hook, dt); });
}

void Application::PostInput(const InputEvent& event) {
    _queuedInput.push_back(event);
}

// The index of a bucket is a length in milliseconds and its value the number of such frames. A
// percentile is the first index where the running sum reaches that share: with 90 frames of 16 ms
// and 10 of 33 ms the median is 16 (90 >= 50) and the 99th percentile 33 (100 >= 99).
void Application::LogFrameLengths() const {
    uint64_t frames = 0;
    for (uint32_t count : _frameLengths)
        frames += count;
    // Also keeps percentile away from an empty vector, where size() - 1 would wrap to a huge
    // number.
    if (frames == 0)
        return;
    auto percentile = [&](double p) {
        uint64_t seen = 0;
        for (size_t ms = 0; ms < _frameLengths.size(); ++ms) {
            seen += _frameLengths[ms];
            if (seen >= p * frames)
                return ms;
        }
        return _frameLengths.size() - 1;
    };
    Log::Info("Frames: " + std::to_string(frames) + ", length in ms: median " +
              std::to_string(percentile(0.5)) + ", 99th percentile " +
              std::to_string(percentile(0.99)) + ", vsync " +
              (_pacer && _pacer->IsVsyncTrusted() ? "trusted" : "not trusted"));
}

// Returns 0 when there is no window or the rate is unknown. The answer is for the display the
// window is on now, so it is asked again when that changes.
double Application::DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = _window ? SDL_GetWindowDisplayIndex(_window) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

// Does nothing when the window is already in the wanted state. The desktop kind of fullscreen
// keeps the display's resolution, so no video mode is switched.
void Application::SetFullscreen(bool fullscreen) {
    if (!_window || fullscreen == IsFullscreen())
        return;
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Cannot change to ") + (fullscreen ? "fullscreen" : "a window") +
                     ": " + SDL_GetError());
        return;
    }
    // The size event follows, but the stage should not draw a frame at the old size.
    UpdateScreenSize();
    _redrawNeeded = true;
}

// Only pushes an event, which SDL allows from any thread; the window calls themselves run in
// HandleSystemEvent on the main loop's thread.
void Application::BringToFrontSoon() {
    if (_bringToFrontEvent == static_cast<uint32_t>(-1))
        return;
    SDL_Event event{};
    event.type = _bringToFrontEvent;
    SDL_PushEvent(&event);
}

// SDL's desktop fullscreen flag contains this bit, so the test holds for both kinds of fullscreen.
bool Application::IsFullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Application::SetWindowIcon(const std::string& elementName) {
    if (!_window)
        return false;
    ElementRef ref = AtlasManager::FindElement(elementName);
    const SDL_Surface* pixels = ref ? ref.atlas->GetTexture()->GetPixels() : nullptr;
    if (!pixels)
        return false;
    const Rect& frame = ref.element->frame;
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    // The icon is a square with the longer side. An element of 100x60 gives a side of 100 and is
    // copied to y = 20, leaving 20 clear rows above and below.
    const int side = std::max(w, h);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return false;
    SDL_Rect source{static_cast<int>(frame.x), static_cast<int>(frame.y), w, h};
    SDL_Rect target{(side - w) / 2, (side - h) / 2, w, h};
    // A plain copy keeps the picture's own alpha.
    SDL_Surface* atlas = const_cast<SDL_Surface*>(pixels);
    // The atlas surface is shared, so its blend mode is changed for this one copy and then put
    // back.
    SDL_BlendMode blend;
    SDL_GetSurfaceBlendMode(atlas, &blend);
    SDL_SetSurfaceBlendMode(atlas, SDL_BLENDMODE_NONE);
    const bool ok = SDL_BlitSurface(atlas, &source, icon, &target) == 0;
    SDL_SetSurfaceBlendMode(atlas, blend);
    if (ok)
        SDL_SetWindowIcon(_window, icon);
    // SDL keeps its own copy of the icon, so this one can go.
    SDL_FreeSurface(icon);
    return ok;
}

// Mouse positions come in window points while the stage takes pixels. With a 540x960 window and a
// 1080x1920 stage, (270, 480) becomes (540, 960). The lower bound of 1 prevents division by zero.
Vec2 Application::WindowToPixels(int x, int y) const {
    if (!_window)
        return {static_cast<float>(x), static_cast<float>(y)};
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    return {x * static_cast<float>(_stage->GetPixelWidth()) / std::max(windowWidth, 1),
            y * static_cast<float>(_stage->GetPixelHeight()) / std::max(windowHeight, 1)};
}

// A failed or empty answer keeps the old size, so the stage is never given a screen without area.
void Application::UpdateScreenSize() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) == 0 && width > 0 && height > 0) {
        _stage->SetScreenSize(width, height);
    }
}

void Application::HandleLifecycle(AppLifecycle lifecycle) {
    if (lifecycle == AppLifecycle::DidEnterForeground) {
        _audio->Resume();
    } else {
        _audio->Suspend();
    }
    _lifecycle.Raise(lifecycle);
}

// The first switch updates sizes, position and pacing, the second only marks lost pictures; a size
// change needs both. The pacer is used unchecked because it exists whenever a window does.
void Application::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            UpdateScreenSize();
            const Uint32 flags = SDL_GetWindowFlags(_window);
            // Fullscreen and maximised sizes are not recorded, so the saved size stays the one to
            // reopen with.
            if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0)
                SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            if ((SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) ==
                0) {
                _windowedX = event.data1;
                _windowedY = event.data2;
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _pacer->SetFocused(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            _pacer->SetRefreshRate(DisplayRefreshRate());
            break;
        default:
            break;
    }
    // After these events the window may no longer show the last picture, so RunFrame must draw
    // even if the signature is unchanged.
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            _redrawNeeded = true;
            break;
        default:
            break;
    }
    // SDL updates the window's flags before it sends the event.
    _hidden = (SDL_GetWindowFlags(_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

// A repeated key is still reported as handled, though it toggles nothing: holding F11 switches
// once, and a held Alt+Enter does not reach the game as Enter.
bool Application::HandleWindowKey(const SDL_KeyboardEvent& key) {
    const bool toggle = key.keysym.sym == SDLK_F11 ||
                        (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
    if (!toggle || !_window)
        return false;
    if (!key.repeat)
        SetFullscreen(!IsFullscreen());
    return true;
}

void Application::HandleSystemEvent(const SDL_Event& event) {
    // The number is given at run time, so it cannot be a case label below.
    if (event.type == _bringToFrontEvent && _bringToFrontEvent != static_cast<uint32_t>(-1)) {
        if (_window) {
            if ((SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0)
                SDL_RestoreWindow(_window);
            SDL_RaiseWindow(_window);
        }
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            // Listeners hear Closing before the quit flag is set; Quit ends the loop but not the
            // frame under way.
            HandleLifecycle(AppLifecycle::Closing);
            Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            HandleLifecycle(AppLifecycle::WillEnterBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            HandleLifecycle(AppLifecycle::DidEnterForeground);
            break;
        case SDL_APP_TERMINATING:
            HandleLifecycle(AppLifecycle::Terminating);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            _redrawNeeded = true;
            break;
        case SDL_WINDOWEVENT:
            if (_window && event.window.windowID == SDL_GetWindowID(_window))
                HandleWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                // The left button acts as touch 0. The flag lets moves and releases through only
                // after a press was seen, so the stage gets no TouchUp without its TouchDown.
                _mouseDown = true;
                _stage->TouchDown(0, WindowToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown)
                _stage->TouchMove(0, WindowToPixels(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                _stage->TouchUp(0, WindowToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
            if (HandleWindowKey(event.key))
                break;
            // Auto-repeat is dropped: a held key gives one KeyDown.
            if (!event.key.repeat) {
                if (auto key = KeyOf(event.key.keysym.sym))
                    _stage->KeyDown(*key);
            }
            break;
        default:
            break;
    }
}

void Application::PollSystemEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleSystemEvent(event);
}

// The queue is swapped out first. Input posted by a handler during the loop goes into the emptied
// queue and waits for the next frame, and cannot disturb the vector being walked.
void Application::DispatchQueuedInput() {
    std::vector<InputEvent> events;
    events.swap(_queuedInput);
    for (const InputEvent& event : events) {
        // Posted positions are in stage coordinates and are turned into pixels, the same units
        // that mouse events arrive in.
        Vec2 pixel = _stage->GetPixelTransform().Apply(event.position);
        switch (event.type) {
            case InputEvent::Type::TouchDown:
                _stage->TouchDown(0, pixel);
                break;
            case InputEvent::Type::TouchMove:
                _stage->TouchMove(0, pixel);
                break;
            case InputEvent::Type::TouchUp:
                _stage->TouchUp(0, pixel);
                break;
            case InputEvent::Type::KeyDown:
                _stage->KeyDown(event.key);
                break;
        }
    }
}

// Input comes before updates and drawing last, so a touch can show its effect in the same frame.
// Each way out calls the stage's EndFrame exactly once.
void Application::RunFrame(float dt) {
    _frameTime = dt;
    _timeSinceStart += dt;
    ++_frameCount;
    PollSystemEvents();
    if (_window)
        FitFramedWindow();
    DispatchQueuedInput();
    _stage->RunUpdateHandlers(dt);
    _stage->RunTweens(dt);
    _frameHooks.Raise(dt);
    _audio->Update();
    _presented = false;
    // The window can become hidden through the events just polled; the game has then advanced but
    // nothing is drawn.
    if (_hidden) {
        _stage->EndFrame();
        return;
    }
    if (_window && !_settings.drawEveryFrame) {
        // A changed frame goes through DrawStage twice, here for its signature and below for the
        // picture. An unchanged one stops after the first pass, without a present.
        _renderContext->BeginSignature();
        DrawStage();
        const uint64_t signature = _renderContext->EndSignature();
        // An equal signature is not enough while a redraw is pending; the flag starts out true, so
        // the first visible frame is drawn.
        if (signature == _shownSignature && !_redrawNeeded) {
            _stage->EndFrame();
            return;
        }
        _shownSignature = signature;
        _redrawNeeded = false;
    } else if (!_window && !_settings.drawEveryFrame) {
        // Nothing looks at an off-screen picture until a screenshot: drawing waits for it.
        _pictureBehind = true;
        _stage->EndFrame();
        return;
    }
    DrawStage();
    _pictureBehind = false;
    _stage->EndFrame();
    if (_window)
        SDL_RenderPresent(_renderer);
    _presented = true;
}

// Shared by the signature pass, the real drawing and CaptureScreen, so all of them produce the
// same picture.
void Application::DrawStage() {
    _renderContext->Clear(_clearColor);
    _stage->Draw(*_renderContext);
    _renderContext->Flush();
}

void Application::RecordFrameLength(float dt) {
    // RunFrame has already counted this frame, so a count of 1 means the first one, which is left
    // out.
    if (_frameCount > 1) {
        // Whole milliseconds, from the frame time the game was told (bounded).
        const size_t ms = static_cast<size_t>(dt * 1000.0f + 0.5f);
        // Buckets are added as needed and start at zero. A dt of 0.0167 gives 16.7 + 0.5, cut to
        // 17, and needs 18 buckets.
        if (_frameLengths.size() <= ms)
            _frameLengths.resize(ms + 1);
        ++_frameLengths[ms];
    }
}

bool Application::CaptureScreen(const std::filesystem::path& file) {
    // A window's back buffer holds nothing after a present: draw the picture again.
    if (_window) {
        DrawStage();
        // This drawing is not presented, so the next frame must draw and present again even if its
        // signature matches.
        _redrawNeeded = true;
    } else if (_pictureBehind) {
        DrawStage();
        _pictureBehind = false;
    }
    _renderContext->Flush();
    int width = _stage->GetPixelWidth(), height = _stage->GetPixelHeight();
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!picture)
        return false;
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels,
                                   picture->pitch) == 0;
    if (!ok)
        Log::Error(std::string("Cannot read the screen: ") + SDL_GetError());
    // Saving is skipped when reading failed, yet the surface is freed either way.
    ok = ok && Screenshot::SavePng(picture, file);
    SDL_FreeSurface(picture);
    return ok;
}

}  // namespace engine
