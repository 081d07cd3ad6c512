#pragma once

#include <optional>
#include <vector>

#include "content/TutorialStep.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "model/LevelResult.h"
#include "model/Move.h"
#include "play/GameHost.h"

// The bookkeeping of the one game in progress: its moves, the move counts that grade it, its
// result, and the progress and achievement updates at its end. Draws nothing, handles no input.
class GameManager {
public:
    static void InitGame(GameHost& gamePage);
    // Appends the move, or with insertOpposite puts its opposite first (the editor's shuffle, so
    // that the list reads as the way back to the solved position).
    static void AddMove(const Move& move, bool insertOpposite);
    // Ends a game in play mode; true when a solution publication was started and the result must
    // wait for the level service's answer.
    static bool HandleGameEnd(bool allCouplesMatch);
    // No game in progress, as before the first, for tests.
    static void Reset();
    // Ends the creator's test game: a shorter way becomes the level's solution.
    static void HandleEditorGameTestEnd(bool allCouplesMatch);

    static bool IsPlayerAllowedToRate();
    // The level service accepted the player's better solution.
    static void AcceptPlayerSolution(const ChallengeLevel& level);

    static void UpdateCampaignLevelResult(const CampaignLevel& level);
    static void CheckForCampaignLevelStateImprovement(const CampaignLevel& level);
    static bool UpdateChallengeLevelResult(ChallengeLevel& level);

    static int NbMoves() { return static_cast<int>(Moves.size()); }

    static inline std::vector<Move> Moves;
    static inline int NbMovesForBadge = 0;
    static inline int NbMovesForStar = 0;
    static inline int NbMovesForResolved = 0;
    static inline int NbMovesForHintSuggestion = 0;
    static inline int NbMovesForWarningBeforeDie = 0;
    static inline int NbMovesForRating = 0;
    static inline LevelResult GameResult;
    static inline bool GameEnded = false;
    static inline bool HasAlreadyPlayedLevel = false;
    static inline bool IsATutorialLevel = false;
    // The tutorial of the level when IsATutorialLevel, else 0, and its steps in the current
    // language (none when the catalogue has no such tutorial).
    static inline int TutorialID = 0;
    static inline std::optional<std::vector<TutorialStep>> TutorialSteps;

    // The level of the current game; null before the first game.
    static Level* GetLevel() { return _level; }
    static LevelTypeEnum GetLevelType() { return _levelType; }
    // Called by a page as it goes, so that nothing keeps pointing at it.
    static void ForgetGamePage(const GameHost& gamePage);

private:
    static inline GameHost* _gamePage = nullptr;
    static inline Level* _level = nullptr;
    static inline LevelTypeEnum _levelType = LevelTypeEnum::Campaign;
};
