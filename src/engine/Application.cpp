#include "engine/Application.h"

#include <SDL_image.h>

#include <stdexcept>

#include "engine/CallbackGuard.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screenshot.h"
#include "engine/Texture.h"

namespace engine {

namespace {

Application* gCurrent = nullptr;

// The longest frame the game is told about; a stall (a debugger, a dragged window) must not
// throw every animation to its end at once.
constexpr float kMaxFrameTime = 0.1f;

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

Application::Application(ApplicationSettings settings) : _settings(std::move(settings)) {
    if (gCurrent)
        throw std::runtime_error("an application is already running");
    Random::Seed(_settings.seed ? *_settings.seed : SDL_GetPerformanceCounter());
    Uint32 systems = _settings.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
    if (_settings.headless) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _settings.width, _settings.height, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        _renderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
    } else {
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (_settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
        _window =
            SDL_CreateWindow(_settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, _settings.width, _settings.height, flags);
        if (_window) {
            _renderer = SDL_CreateRenderer(_window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!_renderer)
                _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!_renderer) {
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
    _renderContext = std::make_unique<RenderContext>(_renderer);
    int width = _settings.width, height = _settings.height;
    if (!_settings.headless)
        SDL_GetRendererOutputSize(_renderer, &width, &height);
    _stage = std::make_shared<Stage>(width, height);
    _audio = std::make_unique<AudioPlayer>(_settings.headless);
    _device.SetNetworkReachable(!_settings.offline);
    gCurrent = this;
}

Application::~Application() {
    gCurrent = nullptr;
    _stage->RemoveAllChildren();
    _stage.reset();
    _audio.reset();
    _renderContext.reset();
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

Vec2 Application::WindowToPixels(int x, int y) const {
    if (!_window)
        return {static_cast<float>(x), static_cast<float>(y)};
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    return {x * static_cast<float>(_stage->GetPixelWidth()) / std::max(windowWidth, 1),
            y * static_cast<float>(_stage->GetPixelHeight()) / std::max(windowHeight, 1)};
}

void Application::UpdateScreenSize() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) == 0 && width > 0 && height > 0) {
        _stage->SetScreenSize(width, height);
    }
}

void Application::HandleSystemEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Quit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                UpdateScreenSize();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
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

void Application::DispatchQueuedInput() {
    std::vector<InputEvent> events;
    events.swap(_queuedInput);
    for (const InputEvent& event : events) {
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

void Application::RunFrame(float dt) {
    _frameTime = dt;
    _timeSinceStart += dt;
    ++_frameCount;
    if (!_settings.headless)
        PollSystemEvents();
    DispatchQueuedInput();
    _stage->RunUpdateHandlers(dt);
    _stage->RunTweens(dt);
    _frameHooks.Raise(dt);
    _renderContext->Clear(_clearColor);
    _stage->Draw(*_renderContext);
    _renderContext->Flush();
    _stage->EndFrame();
    if (_window)
        SDL_RenderPresent(_renderer);
}

void Application::Run(const std::function<void()>& beforeEachFrame) {
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!_quitting) {
        if (beforeEachFrame)
            beforeEachFrame();
        if (_quitting)
            break;
        float dt = HEADLESS_FRAME_TIME;
        if (!_settings.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = std::min(kMaxFrameTime, static_cast<float>(now - last) / frequency);
            last = now;
        }
        RunFrame(dt);
    }
}

bool Application::CaptureScreen(const std::filesystem::path& file) {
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
    ok = ok && Screenshot::SavePng(picture, file);
    SDL_FreeSurface(picture);
    return ok;
}

}  // namespace engine
