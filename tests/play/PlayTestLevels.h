#pragma once

#include <memory>
#include <string>

#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "play/GameHost.h"

namespace quoxle_test {

// A level of the given size from its goal and start texts (row 0 first) and solution text.
template <typename LevelT>
std::shared_ptr<LevelT> MakeLevel(int nbRows, int nbCols, const std::string& goal,
                                  const std::string& start, const std::string& solution) {
    auto level = std::make_shared<LevelT>();
    level->GoalMatrix = ItemMatrix<Vehicle>(nbRows, nbCols, goal);
    level->StartMatrix = ItemMatrix<Passenger>(nbRows, nbCols, start);
    level->Solution = Solution(solution);
    return level;
}

// A level whose solution has n moves; its board is not played.
template <typename LevelT>
std::shared_ptr<LevelT> MakeLevelOfSolutionLength(int n, int number = 1) {
    std::string solution;
    for (int i = 0; i < n; ++i) {
        solution += "L0";
    }
    auto level = MakeLevel<LevelT>(3, 3, "0........", "0........", solution);
    level->Number = number;
    return level;
}

// The game page as the game rules see it, recording the publications it is asked for.
class RecordingGameHost : public GameHost {
public:
    RecordingGameHost(std::shared_ptr<Level> level, LevelTypeEnum type, World* world)
        : PlayedLevel(std::move(level)), Type(type), CurrentWorld(world) {}

    Level& GetLevel() override { return *PlayedLevel; }
    LevelTypeEnum GetLevelType() const override { return Type; }
    World* GetCurrentWorld() override { return CurrentWorld; }
    bool PublishSolution(ChallengeLevel& level) override {
        PublishedLevels.push_back(level.Number);
        return true;
    }

    std::shared_ptr<Level> PlayedLevel;
    LevelTypeEnum Type;
    World* CurrentWorld;
    std::vector<int> PublishedLevels;
};

}  // namespace quoxle_test
