/*
 * Keeps the state of the game in progress in static members and settles it when the game ends.
 * InitGame has to come first: it takes the page and level and works out the move limits. AddMove
 * then fills the list whose length is the score, and HandleGameEnd grades that score by the
 * campaign or the challenge path, updating user data and achievements. For a challenge the page
 * may start a publication, whose acceptance is recorded later by AcceptPlayerSolution.
 */
#include "play/GameManager.h"

#include "content/AssetsManager.h"
#include "model/DebugHelper.h"
#include "model/LevelGrades.h"
#include "model/ModelError.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

void GameManager::InitGame(GameHost& gamePage) {
    // Page and level are borrowed, not owned, so the page has to call ForgetGamePage before it is
    // destroyed.
    _gamePage = &gamePage;
    _level = &gamePage.GetLevel();
    _levelType = gamePage.GetLevelType();
    Moves.clear();

    NbMovesForBadge = LevelGrades::NbMovesForBadge(*_level);
    NbMovesForStar = LevelGrades::NbMovesForStar(*_level);
    NbMovesForResolved = LevelGrades::NbMovesForResolved(*_level);
    NbMovesForHintSuggestion = LevelGrades::NbMovesForHintSuggestion(*_level);
    NbMovesForWarningBeforeDie = LevelGrades::NbMovesForWarningBeforeDie(*_level);
    NbMovesForRating = LevelGrades::NbMovesForRating(*_level);

    HasAlreadyPlayedLevel = UserDataManager::HasAlreadyPlayedLevel(*_level);

    const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(_level);
    IsATutorialLevel = _levelType == LevelTypeEnum::Campaign && campaignLevel != nullptr &&
                       campaignLevel->IsTutorial;
    TutorialID = IsATutorialLevel ? campaignLevel->TutorialID : 0;
    const Tutorial* tutorial = IsATutorialLevel ? AssetsManager::GetTutorial(TutorialID) : nullptr;
    const std::vector<TutorialStep>* steps = tutorial != nullptr ? tutorial->GetSteps() : nullptr;
    // The steps are copied, so the game's list does not depend on the catalogue's own.
    TutorialSteps = steps != nullptr ? std::optional(*steps) : std::nullopt;

    GameResult = LevelResult();
    GameEnded = false;
}

void GameManager::ForgetGamePage(const GameHost& gamePage) {
    // A page that goes after another has started its game must not clear the newer page's
    // pointers.
    if (_gamePage == &gamePage) {
        _gamePage = nullptr;
        _level = nullptr;
    }
}

void GameManager::AddMove(const Move& move, bool insertOpposite) {
    if (!insertOpposite) {
        Moves.push_back(move);
        return;
    }
    if (std::optional<Move> opposite = move.Opposite()) {
        // Inserting at the front reverses the order: shuffling with A then B leaves the opposite
        // of B, then the opposite of A. A move without an opposite adds nothing.
        Moves.insert(Moves.begin(), *opposite);
    }
}

void GameManager::Reset() {
    _gamePage = nullptr;
    _level = nullptr;
    _levelType = LevelTypeEnum::Campaign;
    Moves.clear();
    NbMovesForBadge = NbMovesForStar = NbMovesForResolved = 0;
    NbMovesForHintSuggestion = NbMovesForWarningBeforeDie = NbMovesForRating = 0;
    GameResult = LevelResult();
    GameEnded = false;
    HasAlreadyPlayedLevel = false;
    IsATutorialLevel = false;
    TutorialID = 0;
    TutorialSteps.reset();
}

bool GameManager::IsPlayerAllowedToRate() {
    if (UserDataManager::IsPlayerTheCreator(_level)) {
        return false;
    }
    // The limit itself still allows rating: with a limit of 20, 20 moves pass and 21 do not.
    return NbMoves() <= NbMovesForRating;
}

void GameManager::AcceptPlayerSolution(const ChallengeLevel& level) {
    // The flag goes to the current GameResult, which the next InitGame replaces.
    GameResult.HadABetterSolution = true;
    if (!UserDataManager::IsPlayerTheCreator(&level)) {
        AchievementsManager::CompleteAchievement(AchievementEnum::Perfectionnist);
    }
}

bool GameManager::HandleGameEnd(bool allCouplesMatch) {
    // Grade, best score, points, unlocked levels and counters: stored as one, or not at all.
    UserDataManager::SaveUnit unit;
    bool isPublishingSolution = false;
    // A game ended without all couples matching skips grading but still counts as played and is
    // saved below.
    if (allCouplesMatch) {
        if (_levelType == LevelTypeEnum::Challenge) {
            auto* challengeLevel = dynamic_cast<ChallengeLevel*>(_level);
            if (challengeLevel == nullptr) {
                throw ModelError("cast level to user level failed");
            }
            isPublishingSolution = UpdateChallengeLevelResult(*challengeLevel);
        } else {
            const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(_level);
            if (campaignLevel == nullptr) {
                throw ModelError("cast level to campaign level failed");
            }
            UpdateCampaignLevelResult(*campaignLevel);
        }
    }
    GameEnded = true;
    UserDataManager::IncrementNbOfGamesPlayed();
    UserDataManager::IncrementNbOfGamesPlayedSinceLastUpdate();
    UserDataManager::SaveStats();
    UserDataManager::SavePlayerProgression();
    // Of the two grading paths, the campaign one is what sets FinalLevelState.
    if (GameResult.FinalLevelState == LevelStateEnum::Badged) {
        AchievementsManager::CheckForBadgesAchievements();
    }
    return isPublishingSolution;
}

void GameManager::UpdateCampaignLevelResult(const CampaignLevel& level) {
    const int m = NbMoves();
    // Limits are tried from the strictest down, each inclusive. With limits of 10, 14 and 20, 10
    // moves give Badged, 12 give Stared and 20 give Resolved; 21 leave the state as it was.
    if (m <= NbMovesForBadge) {
        GameResult.FinalLevelState = LevelStateEnum::Badged;
    } else if (m <= NbMovesForStar) {
        GameResult.FinalLevelState = LevelStateEnum::Stared;
    } else if (m <= NbMovesForResolved) {
        GameResult.FinalLevelState = LevelStateEnum::Resolved;
    }
    // This must be read before the improvement check below stores the new state. It tells a
    // difference in either direction, so a replay that ends in a lower state sets it too.
    GameResult.HasChangedLevelState =
        UserDataManager::GetCampaignLevelState(level) != GameResult.FinalLevelState;
    if (GameResult.FinalLevelState != LevelStateEnum::Unresolved) {
        const int best = UserDataManager::GetCampaignLevelNbMoves(level);
        // A negative count means no score is stored yet, so a first graded finish counts as
        // better. With 12 stored, 11 is better and 12 is not.
        GameResult.HasMadeABetterScore = best < 0 || m < best;
    }
    CheckForCampaignLevelStateImprovement(level);
}

void GameManager::CheckForCampaignLevelStateImprovement(const CampaignLevel& level) {
    // States are ordered by merit, and a stored medal never changes.
    const LevelStateEnum stored = UserDataManager::GetCampaignLevelState(level);
    const LevelStateEnum reached = GameResult.FinalLevelState;
    if (static_cast<int>(reached) > static_cast<int>(stored)) {
        UserDataManager::SetCampaignLevelState(level, reached);
        UserDataManager::UpdateWorldCampaignPoints();
        DebugHelper::Log("level " + UserDataManager::CampaignLevelKey(level) + " reached state " +
                             std::to_string(static_cast<int>(reached)) + ", campaign points " +
                             std::to_string(UserDataManager::CampaignPoints),
                         true);
        if (World* world = _gamePage->GetCurrentWorld()) {
            UserDataManager::UpdateCampaignLevelsLocking(*world);
        }
        AchievementsManager::CheckForWorldsCompletionAchievements();
        if (reached == LevelStateEnum::Badged) {
            UserDataManager::OweReward(level);
        }
    }
    // The move count is stored apart from the state: fewer moves within the same grade still
    // replace the old count.
    if (GameResult.HasMadeABetterScore) {
        UserDataManager::SetCampaignLevelNbMoves(level, NbMoves());
    }
}

bool GameManager::UpdateChallengeLevelResult(ChallengeLevel& level) {
    const int m = NbMoves();
    const int s = level.Solution.NbMoves();
    const int best = UserDataManager::GetChallengeLevelNbMoves(level);
    // A first finish is stored below but is not reported as a better score. With -1 stored, 12
    // moves are only saved; with 15 stored, they are saved and reported.
    if (best > 0 && m < best) {
        GameResult.HasMadeABetterScore = true;
    }
    if (best < 0 || m < best) {
        if (s >= m) {
            GameResult.HasChangedLevelState = true;
        }
        UserDataManager::SetChallengeLevelNbMoves(level, m);
    }
    bool isPublishingSolution = false;
    // A match of a solution nobody has claimed yet makes its player the record holder; the
    // creator holds their own level's already.
    if (m < s || (m == s && !level.SolutionUser && !UserDataManager::IsPlayerTheCreator(&level))) {
        isPublishingSolution = _gamePage->PublishSolution(level);
    }
    // A solution beaten earns a reward once the service takes it: owed from here, in the game's
    // save, so that a kill before the choice keeps it; a refusal takes it back.
    if (isPublishingSolution && m < s && !UserDataManager::IsPlayerTheCreator(&level) &&
        !UserDataManager::HadRewardForChallengeLevel(level) &&
        !UserDataManager::IsRewardOwed(level)) {
        UserDataManager::OweReward(level);
        GameResult.IsRewardOwedByThisGame = true;
    }
    // Here best is still the count read before this game was stored. With a solution of 12, going
    // from 15 to 12 counts as a win, while repeating 12 does not.
    if (best != m && s >= m) {
        UserDataManager::IncrementNbChallengesWon();
        AchievementsManager::CheckForChallengesWonAchievements();
    }
    return isPublishingSolution;
}

void GameManager::HandleEditorGameTestEnd(bool /*allCouplesMatch*/) {
    // An equal count keeps the present solution: against 9 moves, 8 replace it and 9 do not.
    if (NbMoves() < _level->Solution.NbMoves()) {
        GameResult.HasMadeABetterScore = true;
        _level->Solution = Solution(Moves);
    }
    GameEnded = true;
}
