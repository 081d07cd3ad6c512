#include "tools/levels/LevelPicture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "content/AssetsManager.h"
#include "engine/Application.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"
#include "model/Level.h"
#include "tools/levels/LevelPanel.h"

namespace {

// Long enough for every square, ship and alien of the largest board to have grown in, and
// shorter than the first blink of an alien (2 s), so that every alien has its eyes open.
constexpr float SETTLE_SECONDS = 1.8f;
constexpr float SETTLE_FRAME = 0.1f;

// The game's resources of one world, loaded for as long as it lives: the engine and the
// content keep them in process-wide state.
class LoadedContent {
public:
    LoadedContent(const std::filesystem::path& assetsFolder, int worldID) {
        std::error_code error;
        if (!std::filesystem::is_directory(assetsFolder / "Atlases", error)) {
            throw std::runtime_error("no built resources in \"" + assetsFolder.string() +
                                     "\" (build the quoxle_assets target, or give --assets DIR)");
        }
        engine::Resources::SetRoot(assetsFolder);
        AssetsManager::Init();
        if (!AssetsManager::GetWorld(worldID)) {
            throw std::runtime_error("the game has no world " + std::to_string(worldID));
        }
        AssetsManager::SetCurrentWorld(worldID);
        const std::string& atlas = AssetsManager::CurrentTheme().AtlasName();
        if (!engine::AtlasManager::IsLoaded(atlas)) {
            throw std::runtime_error("the theme atlas \"" + atlas + "\" does not load from \"" +
                                     assetsFolder.string() + "\"");
        }
    }
    ~LoadedContent() {
        AssetsManager::Reset();
        engine::BitmapFont::Reset();
        engine::AtlasManager::Reset();
        engine::Resources::Reset();
    }
    LoadedContent(const LoadedContent&) = delete;
    LoadedContent& operator=(const LoadedContent&) = delete;
};

// Takes the scene off the stage before the resources it draws with are released.
class SceneOnStage {
public:
    explicit SceneOnStage(engine::Stage& stage) : _stage(stage) {}
    ~SceneOnStage() { _stage.RemoveAllChildren(); }
    SceneOnStage(const SceneOnStage&) = delete;
    SceneOnStage& operator=(const SceneOnStage&) = delete;

    void Add(std::shared_ptr<engine::Node> node) { _stage.AddChild(std::move(node)); }

private:
    engine::Stage& _stage;
};

}  // namespace

void LevelPicture::Render(const Level& level, const std::filesystem::path& assetsFolder,
                          const std::filesystem::path& pngFile) {
    engine::Application application(engine::ApplicationSettings{.title = "quoxle-levels",
                                                                .width = PIXEL_WIDTH,
                                                                .height = PIXEL_HEIGHT,
                                                                .resizable = false,
                                                                .headless = true,
                                                                .offline = true,
                                                                .seed = 1});
    // The views hold the matrices they draw.
    Level drawn = level;
    const LoadedContent content(assetsFolder, level.WorldID);
    SceneOnStage scene(application.GetStage());
    auto goal = std::make_shared<LevelPanel>(drawn, LevelPanel::Content::Goal, "Goal");
    goal->SetX(-LevelPanel::WIDTH / 2);
    scene.Add(goal);
    auto start = std::make_shared<LevelPanel>(drawn, LevelPanel::Content::Start, "Start");
    start->SetX(LevelPanel::WIDTH / 2);
    scene.Add(start);
    for (float t = 0; t < SETTLE_SECONDS; t += SETTLE_FRAME) {
        application.RunFrame(SETTLE_FRAME);
    }
    if (!application.CaptureScreen(pngFile)) {
        throw std::runtime_error("cannot write " + pngFile.string());
    }
}
