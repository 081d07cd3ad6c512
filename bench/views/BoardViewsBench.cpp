#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/AssetsManager.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "views/BoardView.h"
#include "views/PassengerMatrixView.h"
#include "views/VehicleMatrixView.h"

namespace {

constexpr int NB_ROWS = 11;
constexpr int NB_COLS = 7;
// A slide lasts 0.3 s: 9 frames of 1/60 s take every row about half way.
constexpr int FRAMES_INTO_SLIDE = 9;

// The largest board, full: an alien on every cell over a ship on every cell, in world 1's look.
struct FullBoard {
    explicit FullBoard(engine::Stage& stage)
        : Goal(NB_ROWS, NB_COLS, std::string(NB_ROWS * NB_COLS, '0')),
          Aliens(NB_ROWS, NB_COLS, std::string(NB_ROWS * NB_COLS, '1')) {
        Board = std::make_shared<BoardView>(NB_ROWS, NB_COLS, false);
        Board->SetY(140);
        stage.AddChild(Board);
        stage.AddChild(std::make_shared<VehicleMatrixView>(Board, Goal, true));
        Passengers = std::make_shared<PassengerMatrixView>(Board, Aliens);
        stage.AddChild(Passengers);
        stage.AddChild(std::make_shared<VehicleMatrixView>(Board, Goal, false));
    }

    // Every row slides right, so every alien moves and each row has its wrap-around copy.
    void SlideEveryRow() {
        for (int row = 0; row < NB_ROWS; ++row) {
            Passengers->Move(DirectionEnum::Right, row);
            Aliens.MakeMove(DirectionEnum::Right, row);
        }
    }

    ItemMatrix<Vehicle> Goal;
    ItemMatrix<Passenger> Aliens;
    std::shared_ptr<BoardView> Board;
    std::shared_ptr<PassengerMatrixView> Passengers;
};

std::unique_ptr<engine::Application> StartGame() {
    engine::ApplicationSettings settings;
    settings.headless = true;
    settings.drawEveryFrame = true;
    settings.width = 540;
    settings.height = 960;
    settings.seed = 1;
    auto application = std::make_unique<engine::Application>(settings);
    engine::Resources::SetRoot(QUOXLE_ASSETS_DIR);
    AssetsManager::Init();
    AssetsManager::CurrentWorld = AssetsManager::GetWorld(1);
    return application;
}

// Each benchmark measures one fixed scene, every row half way through its slide, so that its
// figure does not depend on how many frames it runs: the frames it times pass no time.

// The scene work of one frame (per-frame handlers and tweens) with every alien sliding.
void BM_SlidingBoardUpdate(benchmark::State& state) {
    auto application = StartGame();
    engine::Stage& stage = application->GetStage();
    FullBoard board(stage);
    board.SlideEveryRow();
    for (int frame = 0; frame < FRAMES_INTO_SLIDE; ++frame) {
        stage.RunUpdateHandlers(engine::Application::HEADLESS_FRAME_TIME);
        stage.RunTweens(engine::Application::HEADLESS_FRAME_TIME);
        stage.EndFrame();
    }
    for (auto _ : state) {
        stage.RunUpdateHandlers(0.0f);
        stage.RunTweens(0.0f);
        stage.EndFrame();
    }
    stage.RemoveAllChildren();
    AssetsManager::Reset();
}
BENCHMARK(BM_SlidingBoardUpdate)->Unit(benchmark::kMicrosecond);

// A whole headless frame, drawing included, with every alien sliding.
void BM_SlidingBoardFrame(benchmark::State& state) {
    auto application = StartGame();
    engine::Stage& stage = application->GetStage();
    FullBoard board(stage);
    // The board grows in over its first second; the pictures are uploaded in the first frame.
    for (int frame = 0; frame < 90; ++frame) {
        application->RunFrame(engine::Application::HEADLESS_FRAME_TIME);
    }
    board.SlideEveryRow();
    for (int frame = 0; frame < FRAMES_INTO_SLIDE; ++frame) {
        application->RunFrame(engine::Application::HEADLESS_FRAME_TIME);
    }
    if (const char* screenshot = std::getenv("QUOXLE_BENCH_SCREENSHOT")) {
        application->CaptureScreen(screenshot);
    }
    for (auto _ : state) {
        application->GetRenderContext().ResetCounters();
        application->RunFrame(0.0f);
    }
    state.counters["quads"] = application->GetRenderContext().GetQuadCount();
    state.counters["batches"] = application->GetRenderContext().GetBatchCount();
    stage.RemoveAllChildren();
    AssetsManager::Reset();
}
BENCHMARK(BM_SlidingBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
