#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/Color.h"
#include "engine/Device.h"
#include "engine/Event.h"
#include "engine/FramePacer.h"
#include "engine/Key.h"
#include "engine/RenderContext.h"
#include "engine/Stage.h"
#include "engine/WindowPlacement.h"

namespace engine {

struct ApplicationSettings {
    std::string title = "Game";
    // The window's size; it is made smaller (in proportion) when it would not fit the screen.
    int width = 540;
    int height = 960;
    // Where the window's client area was last, kept when the window still fits there; and
    // whether it was fullscreen.
    std::optional<std::pair<int, int>> position{};
    bool fullscreen = false;
    bool resizable = true;
    // Draws with the software renderer into memory, no window, no sound device.
    bool headless = false;
    // The device reports no network.
    bool offline = false;
    // Seeds the random source; without one it is seeded from the system.
    std::optional<uint64_t> seed;
    // Headless frames are drawn only when their picture is asked for (a screenshot), and a
    // window skips a frame that would show what the last one showed; this draws every frame
    // (frame-time benchmarks).
    bool drawEveryFrame = false;
};

// What the platform tells about the application's life. WillEnterBackground and Terminating
// come from phones, Closing from a desktop window being closed (or the process being asked to
// stop); after any of them the system may end the process without warning.
enum class AppLifecycle { WillEnterBackground, DidEnterForeground, Terminating, Closing };

// An input event in stage coordinates, queued for the next frame.
struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, KeyDown };
    Type type = Type::TouchDown;
    Vec2 position{};
    Key key = Key::Escape;
};

// The running game: a window (or an off-screen picture when headless), the stage, sound and
// device facts, and the main loop. Every frame runs in one fixed order: input events and
// touches, per-frame handlers, tweens and timers, frame hooks (network steps), drawing.
// Headless frames are a fixed 1/60 s long and drawn only when a screenshot asks for their
// picture; window frames are paced by a FramePacer. While the window is hidden or minimised no
// frame runs and the loop only wakes to look for events.
class Application {
public:
    static constexpr float HEADLESS_FRAME_TIME = 1.0f / 60.0f;
    static constexpr int HIDDEN_WAKE_MS = 250;

    // Throws std::runtime_error, saying why, when SDL cannot open a window or renderer.
    explicit Application(ApplicationSettings settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application running in this process, none outside one.
    static Application* Current();

    const ApplicationSettings& GetSettings() const { return _settings; }
    bool IsHeadless() const { return _settings.headless; }
    Stage& GetStage() { return *_stage; }
    const std::shared_ptr<Stage>& GetStagePtr() const { return _stage; }
    AudioPlayer& GetAudio() { return *_audio; }
    Device& GetDevice() { return _device; }
    RenderContext& GetRenderContext() { return *_renderContext; }
    void SetClearColor(const Color& color) { _clearColor = color; }
    const Color& GetClearColor() const { return _clearColor; }

    // Runs one frame of dt seconds.
    void RunFrame(float dt);
    // Runs frames until Quit: real frame times in a window, fixed ones headless. A frame
    // handler (the headless script) may run before each frame.
    void Run(const std::function<void()>& beforeEachFrame = {});
    void Quit() { _quitting = true; }
    bool IsQuitting() const { return _quitting; }

    // Called once a frame after the tweens, before drawing (the network's request steps).
    [[nodiscard]] Subscription AddFrameHook(std::function<void(float)> hook);

    // Queues input for the next frame (scripts and tests).
    void PostInput(const InputEvent& event);

    float GetFrameTime() const { return _frameTime; }
    double GetTimeSinceStart() const { return _timeSinceStart; }
    uint64_t GetFrameCount() const { return _frameCount; }
    // Whether the last frame drew and presented (a window skips frames that show nothing new,
    // a headless game every frame; neither with drawEveryFrame).
    bool DidPresentLastFrame() const { return _presented; }

    // Writes the picture of the stage as PNG: what the last frame drew, or, when that frame was
    // not drawn (headless) or when called during a frame (a window), the stage as it is now.
    // False (logged) on failure.
    bool CaptureScreen(const std::filesystem::path& file);

    // Raised after the screen changed size (the stage already has the new size).
    Event<int, int>& ScreenResizedEvent() { return _stage->ScreenResizedEvent; }
    // Raised after the application itself reacted (sounds are suspended before listeners
    // hear a background, terminating or closing event, resumed before a foreground one).
    Event<AppLifecycle>& LifecycleEvent() { return _lifecycle; }

    // Fullscreen on the window's display (F11 or Alt+Enter); nothing headless.
    void SetFullscreen(bool fullscreen);
    // From any thread: the window, restored if minimised, is raised above the others at the
    // next event the main loop takes (it wakes for it).
    void BringToFrontSoon();
    bool IsFullscreen() const;
    // The window's size in screen points when last shown as a window (neither fullscreen nor
    // maximised): what to open with next time.
    int GetWindowedWidth() const { return _windowedWidth; }
    int GetWindowedHeight() const { return _windowedHeight; }
    std::pair<int, int> GetWindowedPosition() const { return {_windowedX, _windowedY}; }
    bool IsHidden() const { return _hidden; }
    // Sets the window icon from an atlas element, centred on a square; false when there is no
    // window, no such element or its pixels are gone.
    bool SetWindowIcon(const std::string& elementName);
    // None headless.
    const FramePacer* GetFramePacer() const { return _pacer.get(); }

private:
    void PollSystemEvents();
    void HandleSystemEvent(const SDL_Event& event);
    void DispatchQueuedInput();
    Vec2 WindowToPixels(int x, int y) const;
    void UpdateScreenSize();
    // The usable area (without panels) of the display showing that point, else the first one.
    static ScreenRect UsableArea(std::optional<std::pair<int, int>> point);
    // Places the window again once its real frame is known, if the guessed one was wrong.
    void FitFramedWindow();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleLifecycle(AppLifecycle lifecycle);
    bool HandleWindowKey(const SDL_KeyboardEvent& key);
    void WaitWhileHidden();
    void RecordFrameLength(float dt);
    // The browser calls it once per display frame with the application.
    static void BrowserFrame(void* application);
    double DisplayRefreshRate() const;
    void LogFrameLengths() const;
    void DrawStage();

    ApplicationSettings _settings;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderContext> _renderContext;
    std::shared_ptr<Stage> _stage;
    std::unique_ptr<AudioPlayer> _audio;
    Device _device;
    Color _clearColor = Color::Black();
    Event<float> _frameHooks;
    Event<AppLifecycle> _lifecycle;
    SystemFrameClock _clock;
    std::unique_ptr<FramePacer> _pacer;
    bool _hidden = false;
    // A window frame equal to the one on screen is not drawn again, unless the window lost
    // its picture (exposed, resized, shown again).
    uint64_t _shownSignature = 0;
    bool _redrawNeeded = true;
    bool _presented = false;
    // Headless: a frame ran since the off-screen picture was last drawn.
    bool _pictureBehind = false;
    // Window frame lengths in whole milliseconds (the last bucket holds the longer ones),
    // summed up in the log at exit.
    std::vector<uint32_t> _frameLengths;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
    int _windowedX = 0;
    int _windowedY = 0;
    // Until the window manager has told the window's frame (or has had time to), the window was
    // placed with a guessed one.
    bool _framePending = false;
    uint32_t _bringToFrontEvent = 0;
    uint32_t _framePendingUntil = 0;
    std::vector<InputEvent> _queuedInput;
    bool _mouseDown = false;
    bool _quitting = false;
    float _frameTime = 0;
    double _timeSinceStart = 0;
    uint64_t _frameCount = 0;
};

}  // namespace engine
