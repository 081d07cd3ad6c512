/*
 * Gathers every problem of a level file as text lines instead of stopping at the first. The place
 * and the level rules are both checked, and their findings go into one list. The solver runs only
 * when that list is still empty and the options ask for it. A file that cannot be read yields a
 * single line holding the reader's reason.
 */
#include "tools/levels/LevelFileValidator.h"

#include "model/LevelChecks.h"
#include "model/WorldFacts.h"

namespace {

// The message in CheckPlace spells out "1 and 2", so a change here needs that text changed too.
constexpr int NB_TUTORIALS = 2;

}  // namespace

std::vector<std::string> LevelFileValidator::Validate(const std::string& path) const {
    try {
        return Validate(LevelFile::Read(path));
    } catch (const std::exception& error) {
        return {error.what()};
    }
}

std::vector<std::string> LevelFileValidator::Validate(const LevelFile& file) const {
    std::vector<std::string> problems;
    CheckPlace(file, problems);
    const Level& level = file.Level;
    const LevelTools tools = WorldFacts::ToolsOf(level.WorldID);
    // The rules get the matrix texts as they stand in the file, not the parsed matrices. Both keys
    // must be present and hold strings, because operator[] on a const object does not add a
    // missing key.
    const std::vector<std::string> rules = LevelChecks::FindProblems(
        level.GoalMatrix.NbRows, level.GoalMatrix.NbCols, file.Object["GM"].get<std::string>(),
        file.Object["SM"].get<std::string>(), &level.Solution, tools);
    problems.insert(problems.end(), rules.begin(), rules.end());
    if (problems.empty() && _options.ProveShortest) {
        ProveShortest(level, problems);
    }
    return problems;
}

void LevelFileValidator::CheckPlace(const LevelFile& file,
                                    std::vector<std::string>& problems) const {
    const CampaignLevel& level = file.Level;
    if (!WorldFacts::IsPlayable(level.WorldID)) {
        problems.push_back("world " + std::to_string(level.WorldID) + " is not a playable world (" +
                           std::to_string(WorldFacts::FIRST_WORLD_ID) + " to " +
                           std::to_string(WorldFacts::LAST_PLAYABLE_WORLD_ID) + ")");
    }
    // A path without the campaign form gives no place, so a level kept elsewhere skips these two
    // comparisons.
    if (const auto place = LevelFile::PlaceOfPath(file.Path)) {
        if (place->WorldID != level.WorldID) {
            problems.push_back("\"WI\" is " + std::to_string(level.WorldID) +
                               " but the file lies in world " + std::to_string(place->WorldID));
        }
        if (place->Number != level.Number) {
            problems.push_back("\"N\" is " + std::to_string(level.Number) +
                               " but the file is level " + std::to_string(place->Number));
        }
    }
    if (level.IsTutorial && (level.TutorialID < 1 || level.TutorialID > NB_TUTORIALS)) {
        problems.push_back("\"T\" is " + std::to_string(level.TutorialID) +
                           ", the game has tutorials 1 and 2");
    }
}

// Expects a stored solution that already passed the rules, since only move counts are compared. A
// stored solution of 9 moves against a shortest of 7 is a problem; equal counts pass, even when
// the moves differ.
void LevelFileValidator::ProveShortest(const Level& level,
                                       std::vector<std::string>& problems) const {
    const SolverResult result = LevelSolver(_options.Limits).Solve(level);
    // A search that ends without a solution proves nothing, so it is reported rather than passed
    // over.
    if (result.Status != SolverStatusEnum::Solved) {
        problems.push_back("cannot prove the stored solution shortest: " + result.Message);
    } else if (result.ShortestSolution.NbMoves() < level.Solution.NbMoves()) {
        problems.push_back("the stored solution has " + std::to_string(level.Solution.NbMoves()) +
                           " moves, the shortest has " +
                           std::to_string(result.ShortestSolution.NbMoves()) + ": " +
                           result.ShortestSolution.Serialize());
    }
}
