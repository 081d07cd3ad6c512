#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

// All of CLI11: the file that makes an App must see where its formatter and config classes
// are defined, or clang (the browser build) emits their vtables nowhere.
#include <CLI/CLI.hpp>

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/HeadlessScript.h"
#include "engine/InstallPaths.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "model/CommandLine.h"
#include "model/DebugHelper.h"
#include "shell/DesktopInstance.h"
#include "shell/DeveloperLevel.h"
#include "shell/GameLogFile.h"
#include "shell/GameMain.h"
#include "shell/LoadingScene.h"
#include "shell/NavigationManager.h"
#include "shell/ShellOptions.h"
#include "shell/ShellPlayerEnvironment.h"
#include "userdata/AchievementsListCommand.h"

namespace {

// The resource folder: --assets, else "assets" beside the executable or the installed data
// folder, else the build's.
std::filesystem::path AssetsFolder(const ShellOptions& options) {
    if (!options.assetsDir.empty())
        return options.assetsDir;
    return engine::InstallPaths::AssetsFolder(QUOXLE_ASSETS_DIR);
}

void RouteEngineLog() {
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        switch (level) {
            case engine::LogLevel::Info:
                DebugHelper::Log(message, true);
                break;
            case engine::LogLevel::Warning:
                DebugHelper::LogWarning(message);
                break;
            case engine::LogLevel::Error:
                DebugHelper::LogError(message);
                break;
            case engine::LogLevel::Exception:
                DebugHelper::LogException(std::runtime_error(std::string(message)));
                break;
        }
    });
}

// A windowed game also writes its log where the player finds it. Kept to the end of the
// process: threads of the game's own level service may log while it ends.
void LogToTheGameLogFile() {
    static GameLogFile* const file = new GameLogFile(GameLogFile::DefaultFolder());
    DebugHelper::SetSink(
        [](LogLevelEnum level, const std::string& message) { file->Write(level, message); });
}

// The player started the game a second time: the first window comes forward, and this says
// why no second one opens.
void TellAlreadyRunning() {
    ShellPlayerEnvironment environment;
    LocalisationHelper::SetCurrentLanguage(environment.SystemLanguage());
    const std::string text = LocalisationHelper::Get("already_running");
    std::fprintf(stderr, "quoxle: %s\n", text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quoxle", text.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CLI::App app(
        "Quoxle, a sliding puzzle game: slide rows and columns of aliens into their "
        "ships.",
        "quoxle");
    ShellOptions options;
    options.Describe(app);
    if (const auto status = CommandLine::Parse(app, argc, argv))
        return *status;
    if (options.achievements) {
        RouteEngineLog();
        const std::filesystem::path dataDir =
            options.dataDir.empty() ? engine::PreferenceStore::DefaultDirectory() : options.dataDir;
        return AchievementsListCommand::Run(dataDir, ShellPlayerEnvironment().Platform(),
                                            std::cout);
    }

    std::optional<engine::HeadlessScript> script;
    // Headless runs stop after their frames, unless the first page is what ends them.
    const bool framesEndRun = !options.quitWhenShown || options.frames >= 0;
    if (options.headless && (framesEndRun || !options.script.empty())) {
        try {
            script = options.script.empty()
                         ? engine::HeadlessScript::ForFrames(
                               options.frames < 0 ? 1 : options.frames, options.screenshot.string())
                         : engine::HeadlessScript::Load(options.script);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "quoxle: %s\n", e.what());
            return 2;
        }
    }

    RouteEngineLog();
    if (!options.headless)
        LogToTheGameLogFile();
    const std::filesystem::path assets = AssetsFolder(options);
    engine::Resources::SetRoot(assets);
    // English is the texts every other language falls back on: without it every text on
    // screen would be a bare key.
    if (!engine::Resources::Exists(LocalisationHelper::FALLBACK_LANGUAGE_FILE)) {
        std::fprintf(stderr, "quoxle: %s has no %s, the game's English texts\n",
                     assets.string().c_str(), LocalisationHelper::FALLBACK_LANGUAGE_FILE);
        return 1;
    }
    if (const std::string problem = DeveloperLevel::Problem(options); !problem.empty()) {
        std::fprintf(stderr, "quoxle: %s\n", problem.c_str());
        return 2;
    }

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::PreferenceStore::DefaultDirectory() : options.dataDir;
    // One window plays a player's data: a second start brings the first one forward. Claimed
    // before any other thread starts, and kept until everything is saved.
    std::unique_ptr<DesktopInstance> instance;
    if (!options.headless) {
        instance = DesktopInstance::Claim(dataDir);
        if (!instance) {
            TellAlreadyRunning();
            return 0;
        }
    }

    // Opened ahead of the window, whose last size it remembers.
    std::unique_ptr<engine::PreferenceStore> store =
        engine::PreferenceStore::OpenFile(dataDir / engine::PreferenceStore::FILE_NAME);

    engine::ApplicationSettings settings;
    settings.title = "Quoxle";
    settings.width = 540;
    settings.height = 960;
    if (!options.headless)
        GameMain::RestoreWindow(*store, settings);
    if (options.size)
        std::tie(settings.width, settings.height) = *options.size;
    // Decoding the start-up atlases is the longest part of starting: from here on it runs beside
    // everything else, at the resolution the screen most likely has, what the first page draws
    // first (a level opened at once draws no title).
    std::vector<std::string> decodeOrder = AssetsManager::STARTUP_DECODE_ORDER;
    if (!options.level.empty() || !options.challenge.empty())
        std::rotate(decodeOrder.begin(), decodeOrder.begin() + 1, decodeOrder.end());
    engine::AtlasManager::Preload(
        decodeOrder, engine::Stage::ResourceSuffixFor(settings.width, settings.height));
    settings.headless = options.headless;
    settings.offline = options.offline;
    settings.drawEveryFrame = options.drawEveryFrame;
    settings.seed = options.seed;
    std::optional<engine::Application> application;
    try {
        application.emplace(settings);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "quoxle: %s\n%s", e.what(),
                     options.headless ? "" : "(--headless runs without a display)\n");
        return 1;
    }

    if (instance)
        instance->BringForward(&*application);
    GameMain game(*application, options, std::move(store));
    // A window's loading wait runs from the start of the program, not from its first frame;
    // headless frames pass fixed time, and so does their wait.
    const float waited =
        options.headless
            ? 0.0f
            : std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    application->GetStage().AddChild(std::make_shared<LoadingScene>([&] { game.Start(); }, waited));
    engine::Subscription quitWhenShown;
    if (options.quitWhenShown) {
        // Frame hooks run before drawing: the frame that first has a page still draws it.
        quitWhenShown = application->AddFrameHook([&](float) {
            if (NavigationManager::GetCurrentPage())
                application->Quit();
        });
    }
    if (script) {
        application->Run([&] { script->BeforeFrame(*application); });
    } else {
        application->Run();
    }
    if (options.quitWhenShown && NavigationManager::GetCurrentPage()) {
        // The moment the page is on screen, for whoever times the start (the frame was drawn and
        // presented just before the loop ended).
        std::puts("first page shown");
        std::fflush(stdout);
    }
    bool captured = true;
    if (!script && !options.screenshot.empty())
        captured = application->CaptureScreen(options.screenshot);
    game.Shutdown();
    if (instance)
        instance->BringForward(nullptr);
    return (script && !script->Succeeded()) || !captured ? 1 : 0;
}
