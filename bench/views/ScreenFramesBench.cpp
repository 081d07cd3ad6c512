#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "menus/MainMenuPage.h"
#include "menus/WorldSelectionPage.h"
#include "shell/GameMain.h"
#include "shell/NavigationManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

// The main thread's own time: on a busy machine a frame's wall time also counts the time the
// thread waited for a core.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game as a new player starts it, headless at its default window size (540 x 960, which
// the software renderer draws at three quarters of the art's size), offline, every frame
// drawn, in a player folder of its own.
class Game {
public:
    Game()
        : _folder(fs::temp_directory_path() /
                  ("quoxle-bench-" + std::to_string(std::random_device()()))),
          _application(Settings()),
          _game(_application, Options(_folder)) {
        engine::Resources::SetRoot(QUOXLE_ASSETS_DIR);
        _game.Start();
    }
    ~Game() {
        _game.Shutdown();
        fs::remove_all(_folder);
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += FRAME)
            _application.RunFrame(FRAME);
    }
    double TimeFrame() {
        _application.GetRenderContext().ResetCounters();
        const auto start = Clock::now();
        const double startCpu = ThreadCpuSeconds();
        _application.RunFrame(FRAME);
        _longestCpu = std::max(_longestCpu, ThreadCpuSeconds() - startCpu);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // A frame's time as the iteration's, the longest one kept.
    void Count(benchmark::State& state, double seconds) {
        state.SetIterationTime(seconds);
        _longest = std::max(_longest, seconds);
    }
    void TimedFrame(benchmark::State& state) { Count(state, TimeFrame()); }
    void Report(benchmark::State& state) {
        // Per benchmark, not per game.
        const double longest = _longest, longestCpu = _longestCpu;
        _longest = _longestCpu = 0;
        state.counters["longest_ms"] = longest * 1000;
        state.counters["longest_cpu_ms"] = longestCpu * 1000;
        state.counters["quads"] = _application.GetRenderContext().GetQuadCount();
    }
    engine::Application& App() { return _application; }

private:
    static engine::ApplicationSettings Settings() {
        engine::ApplicationSettings settings;
        settings.headless = true;
        settings.offline = true;
        settings.seed = 1;
        settings.drawEveryFrame = true;
        settings.width = 540;
        settings.height = 960;
        return settings;
    }
    static ShellOptions Options(const fs::path& folder) {
        ShellOptions options;
        options.headless = true;
        options.offline = true;
        options.seed = 1;
        options.dataDir = folder;
        // Nothing listens there; the embedded service is not started.
        options.serverUrl = "http://127.0.0.1:9/";
        return options;
    }

    fs::path _folder;
    engine::Application _application;
    GameMain _game;
    double _longest = 0;
    double _longestCpu = 0;
};

// One game for the whole run, as the managers and the navigation are one per process.
Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

void GoTo(PageEnum page) {
    NavigationManager::GoToPage(page, nullptr, GamePageModeEnum::Game, -1, -1);
}

// The page opened and its opening animations over.
Game& GameOn(PageEnum page) {
    Game& game = TheGame();
    game.Run(1);
    const auto current = NavigationManager::GetCurrentPage();
    const bool there = page == PageEnum::MainMenuPage
                           ? std::dynamic_pointer_cast<MainMenuPage>(current) != nullptr
                           : std::dynamic_pointer_cast<WorldSelectionPage>(current) != nullptr;
    if (!there) {
        GoTo(page);
        game.Run(3);
    }
    return game;
}

// The title (main menu) once its opening animations are over.
void BM_TitleFrame(benchmark::State& state) {
    Game& game = GameOn(PageEnum::MainMenuPage);
    if (const char* file = std::getenv("QUOXLE_BENCH_SCREENSHOT"))
        game.App().CaptureScreen(file);
    for (auto _ : state)
        game.TimedFrame(state);
    game.Report(state);
}
BENCHMARK(BM_TitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The world map, come to from the title.
void BM_WorldMapFrame(benchmark::State& state) {
    Game& game = GameOn(PageEnum::WorldSelectionPage);
    for (auto _ : state)
        game.TimedFrame(state);
    game.Report(state);
}
BENCHMARK(BM_WorldMapFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames of the cross-fades between the title and the world map, back and forth: the old page
// fading out, the new one fading in. The frame that swaps the pages also destroys the old one
// and builds the new one: it is kept apart, as swap_longest_ms.
void BM_PageFadeFrame(benchmark::State& state) {
    Game& game = GameOn(PageEnum::MainMenuPage);
    bool toWorldMap = true;
    int frame = 0;
    // Out, then in, and two more for the last tween to end.
    constexpr int CYCLE = static_cast<int>(2 * NavigationManager::FADE_DURATION / FRAME) + 2;
    double swapLongest = 0;
    for (auto _ : state) {
        if (frame == 0) {
            GoTo(toWorldMap ? PageEnum::WorldSelectionPage : PageEnum::MainMenuPage);
            toWorldMap = !toWorldMap;
        }
        const auto page = NavigationManager::GetCurrentPage();
        double seconds = game.TimeFrame();
        if (NavigationManager::GetCurrentPage() != page) {
            swapLongest = std::max(swapLongest, seconds);
            seconds = game.TimeFrame();
            ++frame;
        }
        game.Count(state, seconds);
        frame = (frame + 1) % CYCLE;
    }
    game.Report(state);
    state.counters["swap_longest_ms"] = swapLongest * 1000;
}
BENCHMARK(BM_PageFadeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
