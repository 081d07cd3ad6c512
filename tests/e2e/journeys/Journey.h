#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PreferenceStore.h"
#include "model/Solution.h"
#include "selection/LevelSelectionRules.h"
#include "support/CommandRun.h"
#include "support/KeptScreenshots.h"
#include "support/TempFolder.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/PlayerDataSettings.h"
#include "views/BoardGeometry.h"
#include "views/GamePageLayout.h"

// What a player meets from start to end, on the real quoxle executable run headless: a journey
// is one or more runs of the game on one data folder, each driven by a script of touches, with
// the stored progress read back from the folder's files between and after the runs.
namespace journey {

namespace fs = std::filesystem;

// Stage points of what the scripts touch (the screen is 720 x 1280 stage units).
namespace at {
constexpr const char* PLAY = "0 -225";
constexpr const char* SETTINGS = "0 -425";
constexpr const char* PAUSE = "-282 -552";
constexpr const char* HINT = "282 -552";
// The level objective summary: play and list.
constexpr const char* SUMMARY_PLAY = "194 -451";
constexpr const char* SUMMARY_LIST = "-194 -451";
// The level result: its navigation row, where the reward choice stands first.
constexpr const char* RESULT_LIST = "-184 -447";
constexpr const char* RESULT_REPLAY = "0 -447";
constexpr const char* RESULT_NEXT = "184 -447";
constexpr const char* REWARD_PLAY_TICKET = "-184 -447";
constexpr const char* REWARD_BUILD_TICKET = "0 -447";
constexpr const char* REWARD_HINT = "184 -447";
constexpr const char* WHEEL_CLOSE = "0 -450";
constexpr const char* WORLD_MAP_1 = "0 320";
constexpr const char* WORLD_MAP_2 = "0 0";
constexpr const char* CAMPAIGN_TAB = "-240 416";
constexpr const char* CHALLENGE_TAB = "0 416";
constexpr const char* EDITOR_TAB = "240 416";
// The two-button boxes: the network question, the leave-the-level confirmation.
constexpr const char* NETWORK_BOX_YES = "170 -225";
constexpr const char* CONFIRM_YES = "170 -250";
constexpr const char* SMALL_BOX_OK = "0 -170";
constexpr const char* BIG_BOX_OK = "0 -275";
}  // namespace at

inline std::string Tap(const char* point) {
    return std::string("tap ") + point + "\n";
}
inline std::string Wait(double seconds) {
    return "wait " + std::to_string(seconds) + "\n";
}

// The middle of the button of level n (from 1) in a world's campaign grid of 30 levels, in the
// grid's content, which stands 203 units below the screen's centre.
inline std::string GridButton(int number) {
    const LevelSelectionRules::GridCell cell =
        LevelSelectionRules::CampaignGridCell(number - 1, 30, 640);
    return std::to_string(cell.X) + " " + std::to_string(cell.Y - 203);
}

// A campaign level as its file in the game's resources gives it.
struct LevelFile {
    int world = 0;
    int number = 0;
    int rows = 0;
    int cols = 0;
    std::string solution;

    static LevelFile Read(int world, int number) {
        const fs::path file = fs::path(QUOXLE_SOURCE_ASSETS_DIR) / "Levels" /
                              ("World" + std::to_string(world)) / std::to_string(number);
        std::ifstream in(file);
        const nlohmann::json level = nlohmann::json::parse(in);
        return {world, number, level.at("NR").get<int>(), level.at("NC").get<int>(),
                level.at("S").get<std::string>()};
    }
    std::string Key() const { return std::to_string(world) + "-" + std::to_string(number); }
    int NbMoves() const { return static_cast<int>(solution.size() / 2); }
};

// The drags that play the moves (in their text form) on the level's board: each presses the
// centre of a square of the line to move and slides it most of a cell, then lets the move's
// animation end. A drag that starts on an explanation card also dismisses it.
inline std::string Drags(const LevelFile& level, const std::string& moves,
                         double pauseAfter = 0.6) {
    const BoardGeometry board = BoardGeometry::Fixed(level.rows, level.cols, level.world);
    std::string script;
    for (const Move& move : Solution(moves).Moves) {
        if (move.Type != MoveTypeEnum::Slide) {
            ADD_FAILURE() << "a teleport is a tap on its button, not a drag: " << moves;
            continue;
        }
        const bool horizontal = move.IsHorizontal();
        const int row = horizontal ? move.RowOrColIndex : level.rows / 2;
        const int col = horizontal ? level.cols / 2 : move.RowOrColIndex;
        engine::Vec2 from = board.CellCentre(row, col);
        from.y += GamePageLayout::BOARD_Y;
        const float length = 0.7f * board.ColSize;
        engine::Vec2 to = from;
        switch (move.Direction) {
            case DirectionEnum::Left: to.x -= length; break;
            case DirectionEnum::Right: to.x += length; break;
            case DirectionEnum::Up: to.y += length; break;
            case DirectionEnum::Down: to.y -= length; break;
        }
        script += "drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
                  std::to_string(to.x) + " " + std::to_string(to.y) + " 0.2\n" + Wait(pauseAfter);
    }
    return script;
}

// The English text of a localisation key, as message boxes show it and the log writes it.
inline std::string English(const std::string& key) {
    std::ifstream in(fs::path(QUOXLE_SOURCE_ASSETS_DIR) / "Localisation" / "en");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + ";"))
            return line.substr(key.size() + 1);
    }
    ADD_FAILURE() << "no English text for " << key;
    return key;
}

// Whether the texts appear in this order.
inline bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t from = 0;
    for (const std::string& part : parts) {
        from = text.find(part, from);
        if (from == std::string::npos)
            return false;
        from += part.size();
    }
    return true;
}

// One entry "key:value," of a stored record's list member, or none.
inline bool HasEntry(const std::string& record, const std::string& member,
                     const std::string& entry) {
    const std::string open = "\"" + member + "\":\"";
    const size_t start = record.find(open);
    if (start == std::string::npos)
        return false;
    const size_t end = record.find('"', start + open.size());
    const std::string list = "," + record.substr(start + open.size(), end - start - open.size());
    return list.find("," + entry + ",") != std::string::npos;
}

class JourneyTest : public ::testing::Test {
protected:
    quoxle_test::TempFolder folder;

    fs::path DataFolder() const { return folder.Path() / "data"; }

    // One run of the game on the journey's data folder; the screenshots land in the run's
    // folder. Returns what the game wrote.
    std::string Run(const std::string& options, const std::string& script) {
        const fs::path file = folder.Path() / "script.txt";
        std::ofstream(file) << script;
        const std::string command = "cd '" + folder.Path().string() + "' && LC_ALL=en_US.UTF-8 '" +
                                    QUOXLE_EXECUTABLE + "' --headless --seed 3 --data-dir '" +
                                    DataFolder().string() + "' " + options + " --script '" +
                                    file.string() + "' 2>&1";
        return RunExpectingSuccess(command);
    }

    std::unique_ptr<engine::PreferenceStore> OpenStore() {
        return engine::PreferenceStore::OpenFile(DataFolder() / engine::PreferenceStore::FILE_NAME);
    }
    // A plain value, as stored.
    std::string Plain(const std::string& key) { return OpenStore()->GetString(key); }
    // A protected record as the game reads it (with the keys the game takes from the
    // environment): empty when its digest does not match.
    std::string Checked(const std::string& key) {
        auto store = OpenStore();
        EncryptedPreferences::Init(*store, PlayerDataSettings::FromEnvironment().Keys);
        const std::string value = EncryptedPreferences::GetString(key);
        EncryptedPreferences::Exit();
        return value;
    }

    void TearDown() override { quoxle_test::KeepScreenshots(folder.Path()); }
};

}  // namespace journey
