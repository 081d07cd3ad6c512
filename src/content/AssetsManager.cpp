/*
 * Builds the fixed content tables in static collections and looks worlds, tutorials, tools and
 * themes up in them. Init loads the start-up atlases and then fills the collections; after that,
 * SetCurrentWorld finds a world, takes its theme by index, swaps atlases and rebuilds the world's
 * campaign levels. Level texts go through LevelFilesOf, which parses them once per world into a
 * cache that CountLevelFiles also consults. All state is static and shared, so the collections
 * must be built before any lookup, and Reset empties them together with the cache.
 */
#include "content/AssetsManager.h"

#include <stdexcept>

#include "content/TutorialDefinitions.h"
#include "engine/AtlasManager.h"
#include "engine/BitmapFont.h"
#include "engine/Resources.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "model/WorldFacts.h"

using engine::Color;

void AssetsManager::Init() {
    for (const std::string& atlas : STARTUP_ATLASES)
        engine::AtlasManager::Load(atlas);
    BuildAssetsCollection();
}

// Worlds must be built before editor tools, because the tool lists are made by walking
// WorldsCollection; run the other way round, the tools would be offered in no world.
void AssetsManager::BuildAssetsCollection() {
    BuildThemesCollection();
    BuildWorldsCollection();
    BuildTutorialsCollection();
    BuildRewardsCollection();
    BuildEditorToolsCollection();
}

void AssetsManager::BuildThemesCollection() {
    const Color textColor = Color::FromBytes(38, 104, 127, 255);
    const Color textColorAlternative = Color::FromBytes(13, 33, 42, 255);
    const std::array<Color, 5> levelColors = {
        Color::FromBytes(122, 70, 148, 255), Color::FromBytes(253, 196, 0, 255),
        Color::FromBytes(213, 55, 22, 255), Color::FromBytes(0, 150, 184, 255),
        Color::FromBytes(134, 188, 37, 255)};
    const std::array<std::string, 4> levelButtons = {"level_unresolved", "level_resolved",
                                                     "level_star", "level_medal"};
    const std::array<std::string, 2> overlays = {"PassengerOverlay001", "PassengerOverlay002"};
    const std::array<std::string, 2> overlaysReversed = {overlays[1], overlays[0]};
    // Fills in what the four themes have in common, so that an entry states just its atlas,
    // background, list colour, music, overlay order and square colours.
    auto theme = [&](const char* atlas, const char* background, Color listColor, const char* music,
                     const std::array<std::string, 2>& passengerOverlays,
                     std::array<Color, 2> squareColors) {
        return Theme(atlas, background, listColor, music, textColor, textColorAlternative,
                     "VehicleBG", "VehicleOverlay", "PassengerBG", passengerOverlays, levelButtons,
                     "icon_lock", levelColors, engine::AtlasManager::PLAIN_WHITE, squareColors);
    };
    // The position in this list is what World::ThemeIndex refers to, counted from 0, so inserting
    // or reordering entries changes the look of existing worlds. The last entry reuses the third
    // one's background with other colours and swapped overlays.
    ThemesCollection = {
        theme("Themes1", "background_theme_1", Color::FromBytes(58, 186, 205, 204),
              "Quoxle Theme 1", overlays,
              {Color::FromBytes(186, 223, 231, 217), Color::FromBytes(58, 186, 205, 217)}),
        theme("Themes1", "background_theme_2", Color::FromBytes(78, 126, 8, 204), "Quoxle Theme 2",
              overlays,
              {Color::FromBytes(133, 137, 200, 217), Color::FromBytes(186, 223, 231, 217)}),
        theme("Themes2", "background_theme_3", Color::FromBytes(185, 112, 252, 204),
              "Quoxle Theme 3", overlays,
              {Color::FromBytes(198, 130, 253, 217), Color::FromBytes(144, 255, 255, 217)}),
        theme("Themes2", "background_theme_3", Color::FromBytes(13, 33, 42, 255), "Quoxle Theme 1",
              overlaysReversed,
              {Color::FromBytes(38, 104, 127, 97), Color::FromBytes(38, 104, 127, 132)}),
    };
}

void AssetsManager::BuildWorldsCollection() {
    WorldsCollection = {
        std::make_shared<World>(1, "1. Terra", 0, 5, 2, true),
        std::make_shared<World>(2, "2. Luna", 1, 5, 2, true),
        std::make_shared<World>(3, "3. Zigma", 2, 5, 2, true),
        std::make_shared<World>(4, "coming soon", 3, 3, 3, false),
    };
}

void AssetsManager::BuildTutorialsCollection() {
    TutorialsCollection = TutorialDefinitions::Build();
}

void AssetsManager::BuildRewardsCollection() {
    const std::vector<GameReward> rewards = {{RewardTypeEnum::DeparturePermitPoint, 1},
                                             {RewardTypeEnum::LandingPermitPoint, 1},
                                             {RewardTypeEnum::Hint, 1}};
    RewardCollection = {{LevelTypeEnum::Campaign, rewards}, {LevelTypeEnum::Challenge, rewards}};
}

void AssetsManager::BuildEditorToolsCollection() {
    // The tools hold shared pointers to these lists rather than copies: the five colours and the
    // eraser all point at the same one. A change made to a list later would therefore show in each
    // tool that shares it.
    auto all = std::make_shared<std::vector<int>>();
    auto withBlackHoles = std::make_shared<std::vector<int>>();
    auto withTeleports = std::make_shared<std::vector<int>>();
    for (const auto& world : WorldsCollection) {
        all->push_back(world->ID);
        if (WorldFacts::HasBlackHoles(world->ID))
            withBlackHoles->push_back(world->ID);
        if (WorldFacts::HasTeleports(world->ID))
            withTeleports->push_back(world->ID);
    }
    EditorTool::WorldList everyWorld = all;
    EditorToolsCollection = {
        EditorTool('0', EditorToolTypeEnum::Color, everyWorld),
        EditorTool('1', EditorToolTypeEnum::Color, everyWorld),
        EditorTool('2', EditorToolTypeEnum::Color, everyWorld),
        EditorTool('3', EditorToolTypeEnum::Color, everyWorld),
        EditorTool('4', EditorToolTypeEnum::Color, everyWorld),
        EditorTool('.', EditorToolTypeEnum::Eraser, everyWorld),
        EditorTool(' ', EditorToolTypeEnum::BlackHole, withBlackHoles),
        EditorTool('t', EditorToolTypeEnum::Teleport, withTeleports),
    };
}

// An unknown id returns before anything is touched, and a theme index out of range throws from
// GetTheme just as early, so the previous world and atlas stay in place. Choosing the current
// world again is not a no-op: its levels are rebuilt.
void AssetsManager::SetCurrentWorld(int id) {
    std::shared_ptr<World> world = GetWorld(id);
    if (!world) {
        DebugHelper::LogError("SetCurrentWorld: no world " + std::to_string(id));
        return;
    }
    const std::string& atlas = GetTheme(*world).AtlasName();
    // Two theme atlases are never held at once: their elements share names. Before any world
    // is current the one loaded is the first theme's, from Init.
    for (const Theme& theme : ThemesCollection) {
        // Comparing names rather than themes matters because several themes share an atlas: going
        // from the first theme to the second, both on "Themes1", unloads nothing.
        if (theme.AtlasName() != atlas && engine::AtlasManager::IsLoaded(theme.AtlasName())) {
            engine::AtlasManager::Unload(theme.AtlasName());
        }
    }
    engine::AtlasManager::Load(atlas);
    CurrentWorld = world;
    ReadCampaignLevels(*world);
}

std::string AssetsManager::LevelPath(int worldId, int n) {
    return "Levels/World" + std::to_string(worldId) + "/" + std::to_string(n);
}

const std::vector<AssetsManager::LevelFile>& AssetsManager::LevelFilesOf(int worldId) {
    auto known = _levelFiles.find(worldId);
    if (known != _levelFiles.end())
        return known->second;
    // Each file holds one level object, read on its own so that one bad file costs only its
    // level. The lenient reader takes a file's object with a trailing comma, as the joined form
    // of the files always allowed.
    std::vector<LevelFile> files;
    // Numbering starts at 1 and the first missing number ends the search. With files 1, 2 and 4
    // present, 4 is never read.
    for (int n = 1;; ++n) {
        LevelFile file{LevelPath(worldId, n), std::nullopt, {}};
        std::optional<std::string> text = engine::Resources::LoadText(file.path);
        if (!text)
            break;
        try {
            // The brackets turn the text into an array, so the number of values can be checked:
            // "{...}," becomes "[{...},]" and counts as one, while an empty file becomes "[]" and
            // is reported as holding 0 values.
            nlohmann::json elements = LenientJson::Parse("[" + *text + "]");
            if (elements.size() != 1)
                throw std::runtime_error("the file holds " + std::to_string(elements.size()) +
                                         " values, not one level object");
            file.value = std::move(elements[0]);
        } catch (const std::exception& e) {
            file.error = e.what();
        }
        // A file that failed is kept too, with its error in place of a value, so the list has one
        // entry per file found.
        files.push_back(std::move(file));
    }
    // Inserting into a std::map does not move its other elements, so the returned reference stays
    // valid until Reset clears the cache. A world without files gets an empty list stored and is
    // not searched for again.
    return _levelFiles.emplace(worldId, std::move(files)).first->second;
}

// Replaces the world's levels with new objects made from the cached values, dropping whatever
// state the old ones carried. A skipped file leaves no hole: if file 3 is bad, the level of file 4
// lands at index 2.
void AssetsManager::ReadCampaignLevels(World& world) {
    world.CampaignLevels.clear();
    for (const LevelFile& file : LevelFilesOf(world.ID)) {
        try {
            // Throwing the stored error sends a file that could not be parsed down the same path
            // as one that fails in Deserialize: one log line, and the loop goes on.
            if (!file.value)
                throw std::runtime_error(file.error);
            auto level = std::make_shared<CampaignLevel>();
            level->Deserialize(*file.value);
            world.CampaignLevels.push_back(std::move(level));
        } catch (const std::exception& e) {
            DebugHelper::LogError(file.path + ": " + e.what() + "; the level is left out");
        }
    }
}

// Counts files, not usable levels, so the result can exceed the size of CampaignLevels when a file
// is bad. Without a cached list it just probes for existence, stopping at the same first gap as
// LevelFilesOf, and leaves the cache unfilled.
int AssetsManager::CountLevelFiles(int worldId) {
    if (auto known = _levelFiles.find(worldId); known != _levelFiles.end())
        return static_cast<int>(known->second.size());
    int n = 0;
    while (engine::Resources::Exists(LevelPath(worldId, n + 1)))
        ++n;
    return n;
}

std::shared_ptr<World> AssetsManager::GetWorld(int id) {
    for (const auto& world : WorldsCollection) {
        if (world->ID == id)
            return world;
    }
    return nullptr;
}

// The pointer leads into TutorialsCollection itself, so it must not be kept across a rebuild or
// Reset. An unknown id gives null.
const Tutorial* AssetsManager::GetTutorial(int id) {
    for (const Tutorial& tutorial : TutorialsCollection) {
        if (tutorial.ID == id)
            return &tutorial;
    }
    return nullptr;
}

const EditorTool& AssetsManager::GetEditorToolByType(EditorToolTypeEnum type) {
    const EditorTool* found = nullptr;
    for (const EditorTool& tool : EditorToolsCollection) {
        if (tool.Type != type)
            continue;
        // The search continues after a match in order to detect a second one. Color has five
        // tools, so asking for it always ends here once the collection is built.
        if (found)
            throw std::logic_error("several editor tools of one type");
        found = &tool;
    }
    if (!found)
        throw std::logic_error("no editor tool of that type");
    return *found;
}

// Without a current world the answer is false and the tool is not looked up; with one, a type that
// lacks a unique tool throws.
bool AssetsManager::IsEditorToolAvailableInCurrentWorld(EditorToolTypeEnum type) {
    return CurrentWorld && GetEditorToolByType(type).IsOfferedInWorld(CurrentWorld->ID);
}

const Theme& AssetsManager::GetTheme(const World& world) {
    return ThemesCollection.at(world.ThemeIndex);
}

// References and pointers obtained from the collections or the level cache are invalid after this.
// Loaded atlases are left as they are.
void AssetsManager::Reset() {
    ThemesCollection.clear();
    WorldsCollection.clear();
    TutorialsCollection.clear();
    RewardCollection.clear();
    EditorToolsCollection.clear();
    CurrentWorld.reset();
    _levelFiles.clear();
}
