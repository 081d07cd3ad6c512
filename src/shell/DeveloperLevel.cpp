/*
 * Turns the developer options into checks before the start and a page to open after it. Problem
 * answers with the first obstacle it finds and opens nothing, while Open loads the level again
 * from the options and navigates to it. Both read a level file through HandWrittenLevelOf, so the
 * same tests hold in each. What the loaders and Open share is the current world in AssetsManager,
 * which is set before the page that uses it opens. Open therefore needs the worlds and the
 * navigation to be initialised.
 */
#include "shell/DeveloperLevel.h"

#include <fstream>
#include <sstream>

#include "content/AssetsManager.h"
#include "model/ChallengeLevel.h"
#include "model/DateTime.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "model/LevelChecks.h"
#include "model/LevelJson.h"
#include "model/WorldFacts.h"
#include "model/WorldLevelID.h"
#include "shell/NavigationManager.h"
#include "userdata/UserDataManager.h"

namespace {

// The world has to be current before the two UserDataManager calls, since the locking pass is
// given CurrentWorld. For "3-12" that is world 3, from which level 12 is then taken. The lock is
// cleared after that pass, so the pass cannot put it back.
std::shared_ptr<Level> CampaignLevelOf(const std::string& text) {
    const WorldLevelID id(text);
    if (!AssetsManager::GetWorld(id.WorldID)) {
        DebugHelper::LogError("--level: there is no world " + std::to_string(id.WorldID));
        return nullptr;
    }
    AssetsManager::SetCurrentWorld(id.WorldID);
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(*AssetsManager::CurrentWorld);
    std::shared_ptr<CampaignLevel> level = AssetsManager::CurrentWorld->GetLevel(id.LevelNumber);
    if (!level) {
        DebugHelper::LogError("--level: world " + std::to_string(id.WorldID) + " has no level " +
                              std::to_string(id.LevelNumber));
        return nullptr;
    }
    // Opened by the developer, as if the player had unlocked it: the pause popup offers to play
    // it and a win shows its grade.
    level->IsLocked = false;
    return level;
}

// Unlike HandWrittenLevelOf, this runs no level checks and catches nothing: an exception from
// Deserialize goes up to Open, which logs it. When the level names a world that AssetsManager does
// not have, the current world stays as it was and the level still opens.
std::shared_ptr<Level> ChallengeLevelOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugHelper::LogError("--challenge: cannot read " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto level = std::make_shared<ChallengeLevel>();
    level->Deserialize(text.str());
    // Opened by the developer, as if the player had unlocked it.
    level->IsLocked = false;
    // The level is drawn in its own world's look.
    if (AssetsManager::GetWorld(level->WorldID)) {
        AssetsManager::SetCurrentWorld(level->WorldID);
    }
    return level;
}

// A level written by hand in the campaign's format ("N", "WI", "NR", "NC", "GM", "SM", "S"),
// played as a challenge level of its maker; nullptr and the problem when it cannot be played.
std::shared_ptr<ChallengeLevel> HandWrittenLevelOf(const std::filesystem::path& file,
                                                   std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read " + file.string();
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // str(), not view(): the browser build's libc++ has no ostringstream::view.
    const std::string whole = text.str();
    // Only a view into whole, so whole must live as long as json is in use. Skipping the three
    // bytes of the mark moves the start of the view and copies nothing.
    std::string_view json = whole;
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (json.starts_with(BYTE_ORDER_MARK))
        json.remove_prefix(BYTE_ORDER_MARK.size());
    try {
        // The object test has to come before the writes below: in nlohmann's library, operator[]
        // with a key throws on an array or a number, but quietly turns a null into an object.
        nlohmann::json object = LenientJson::Parse(json);
        LevelJson::RequireObject(object);
        // What a challenge level carries besides the level: its maker is the file.
        object["CI"] = "level-file";
        // Replaces any "CN" the file itself has: a file named maze.json gives a level named
        // "maze".
        object["CN"] = file.stem().string();
        object["CD"] = DateTime::Now().ToIso8601();
        object["RA"] = 0;
        object["RN"] = 0;
        auto level = std::make_shared<ChallengeLevel>();
        level->Deserialize(object);
        // The sizes come from the level just read, but the two matrices are passed as the text in
        // the file. A "GM" or "SM" that is missing or not a string makes get throw, which ends in
        // the catch below.
        const std::vector<std::string> problems = LevelChecks::FindProblems(
            level->GoalMatrix.NbRows, level->GoalMatrix.NbCols, object["GM"].get<std::string>(),
            object["SM"].get<std::string>(), &level->Solution, WorldFacts::ToolsOf(level->WorldID));
        // Tested before the list of problems is looked at, so a wrong world number is what gets
        // reported, even when the list, made with that world's tools, has entries too.
        if (!WorldFacts::IsPlayable(level->WorldID)) {
            problem = "\"WI\" is " + std::to_string(level->WorldID) + ", not a world from " +
                      std::to_string(WorldFacts::FIRST_WORLD_ID) + " to " +
                      std::to_string(WorldFacts::LAST_PLAYABLE_WORLD_ID);
            return nullptr;
        }
        if (!problems.empty()) {
            // One problem at a time: the first in the list stands for the rest.
            problem = problems.front();
            return nullptr;
        }
        level->IsLocked = false;
        return level;
    } catch (const std::exception& error) {
        // Errors in the syntax, in a value's type or in reading the level all become the problem
        // text here, so callers test for nullptr and need no try of their own.
        problem = error.what();
        return nullptr;
    }
}

}  // namespace

// The options are tested in the order level, challenge, level file, and the first problem is the
// one returned. In a world with 20 level files, level 20 passes and level 21 is refused. For a
// challenge only the opening of the file is tried; its content is first read in Open. The level
// built from a level file is dropped again, and building it does not touch the current world.
std::string DeveloperLevel::Problem(const ShellOptions& options) {
    if (!options.level.empty()) {
        const WorldLevelID id(options.level);
        if (id.LevelNumber > AssetsManager::CountLevelFiles(id.WorldID))
            return "--level: world " + std::to_string(id.WorldID) + " has no level " +
                   std::to_string(id.LevelNumber);
    }
    if (!options.challenge.empty() && !std::ifstream(options.challenge, std::ios::binary))
        return "--challenge: cannot read " + options.challenge.string();
    if (!options.levelFile.empty()) {
        std::string problem;
        if (!HandWrittenLevelOf(options.levelFile, problem))
            return "--level-file: " + options.levelFile.string() + ": " + problem;
    }
    return "";
}

// One option wins when several are given: world, then level file, then level, then challenge. With
// world 2 and level "3-1" the selection page of world 2 opens and the level is ignored. Each
// failure is logged and returns before GoToPage, so the page on show stays.
void DeveloperLevel::Open(const ShellOptions& options) {
    if (options.world > 0) {
        if (!AssetsManager::GetWorld(options.world)) {
            DebugHelper::LogError("--world: there is no world " + std::to_string(options.world));
            return;
        }
        AssetsManager::SetCurrentWorld(options.world);
        NavigationManager::GoToPage(PageEnum::LevelSelectionPage, nullptr, GamePageModeEnum::Game,
                                    -1, -1);
        return;
    }
    if (!options.levelFile.empty()) {
        std::string problem;
        std::shared_ptr<ChallengeLevel> level = HandWrittenLevelOf(options.levelFile, problem);
        if (!level) {
            DebugHelper::LogError("--level-file: " + problem);
            return;
        }
        if (AssetsManager::GetWorld(level->WorldID))
            AssetsManager::SetCurrentWorld(level->WorldID);
        NavigationManager::GoToPage(PageEnum::GamePage, level, GamePageModeEnum::Game, -1, -1);
        return;
    }
    if (options.level.empty() && options.challenge.empty()) {
        return;
    }
    std::shared_ptr<Level> level;
    // Covers both loaders, including the reading of the "W-N" text and of the challenge's JSON, so
    // a malformed value costs a log line and not the run.
    try {
        level = options.level.empty() ? ChallengeLevelOf(options.challenge)
                                      : CampaignLevelOf(options.level);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string(options.level.empty() ? "--challenge: " : "--level: ") +
                              e.what());
        return;
    }
    // A null level has already been logged by its loader, so nothing more is said here.
    if (level) {
        NavigationManager::GoToPage(PageEnum::GamePage, level, GamePageModeEnum::Game, -1, -1);
    }
}
