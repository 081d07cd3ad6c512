#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/Config.h"
#include "model/GameReward.h"
#include "model/Level.h"
#include "model/LevelEnums.h"
#include "model/User.h"
#include "model/World.h"
#include "userdata/InsertionOrderedMap.h"
#include "userdata/LevelSelectionEnums.h"
#include "userdata/UserDataServices.h"

// A win's reward that was never chosen: a campaign level's (by its key) or a challenge level's (by
// its number).
struct OwedReward {
    LevelTypeEnum LevelType = LevelTypeEnum::Campaign;
    std::string CampaignLevelKey;
    int ChallengeLevelNumber = 0;

    std::string LevelName() const {
        return LevelType == LevelTypeEnum::Campaign ? CampaignLevelKey
                                                    : std::to_string(ChallengeLevelNumber);
    }
};

// Everything the game remembers about the player: identity and settings as plain preferences;
// progress, statistics, achievement counters and wheel data as four protected JSON records. Kept in
// memory while the game runs; every change of points or counters is written and flushed at once.
class UserDataManager {
public:
    // ---- life cycle
    static void Init(UserDataServices services);
    static void Exit();
    static void RestoreApplicationState();
    static void GetPlayerProgression();
    static void SavePlayerProgression();
    static void Reset();

    // Holds back every flush of the store until the outermost unit ends, then commits once: the
    // changes made meanwhile (the end of a game) are stored whole or not at all.
    class SaveUnit {
    public:
        SaveUnit();
        SaveUnit(const SaveUnit&) = delete;
        SaveUnit& operator=(const SaveUnit&) = delete;

    private:
        std::optional<engine::PreferenceStore::FlushGroup> _group;
    };

    // ---- player identity
    static bool IsPlayerRegistered();
    static void GetPlayer();
    static void SetPlayer(const User& user);

    // ---- settings
    static void ApplyPreferences();
    static void SetSoundVolume(float volume);
    static void SetMusicVolume(float volume);
    static void SetLanguage(const std::string& language);
    static void SetColorblindMode(bool on);

    // ---- campaign progress (keys use the current world)
    static LevelStateEnum GetCampaignLevelState(const CampaignLevel& level);
    static void SetCampaignLevelState(const CampaignLevel& level, LevelStateEnum state);
    static int GetCampaignLevelNbMoves(const CampaignLevel& level);
    static void SetCampaignLevelNbMoves(const CampaignLevel& level, int nbMoves);
    static int GetChallengeLevelNbMoves(const ChallengeLevel& level);
    static void SetChallengeLevelNbMoves(const ChallengeLevel& level, int nbMoves);
    static bool HasAlreadyPlayedLevel(const Level& level);
    // A challenge level made by the stored player; false for none and for campaign levels.
    static bool IsPlayerTheCreator(const Level* level);
    static void UpdateWorldCampaignPoints();
    static void UpdateCampaignLevelsLocking(World& world);
    static bool HasUserUnlockedWorld(int worldId);
    static int NbCampaignBadgesForWorld(int worldId);
    static int NbCampaignBadges();
    static int TotalNbCampaignBadges();
    // Whether any campaign level has a state above Unresolved.
    static bool HasWonACampaignLevel();
    static int MaxNbCampaignBadgesForWorld(int worldId);
    static int MaxNbCampaignBadges();
    static std::string CampaignLevelKey(const Level& level);

    // ---- challenge levels
    static void RateLevel(const ChallengeLevel& level, float rating);
    static bool HasRatedChallengeLevel(const Level& level);

    // ---- statistics and achievement counters (each rewrites its record and flushes)
    static void IncrementNbOfGamesPlayed();
    static void IncrementNbOfGamesPlayedSinceLastUpdate();
    static void SaveStats();
    static void GetStats();
    static void IncrementNbLevelsShared();
    static void IncrementNbBlackholeFalls();
    static void IncrementNbVehicleEraseInEditor();
    static void IncrementNbChallengesWon();
    static void IncrementNbLevelsCreated();

    // ---- hint points, play tickets, build tickets, rewards (never below 0)
    static bool HasEnoughHintPoint();
    static void AddHintPoints(int nb);
    static void UseHint(const Level& level, LevelTypeEnum levelType);
    static int NbHintBoughtForLevel(const Level& level, LevelTypeEnum levelType);
    static int NbHintsBoughtTotal();
    static bool HasEnoughDeparturePermitPoints();
    static void AddDeparturePermitPoints(int nb);
    static void UnlockChallengeLevel(const Level& level);
    static bool HasBoughtChallengeLevel(const Level& level);
    static bool HasEnoughLandingPermitPoints();
    static void AddLandingPermitPoints(int nb);
    static void UseLandingPermitPoint();
    // The level objects of posts whose outcome is not known yet (a JSON array), empty when there
    // are none. Written at once, so a game killed meanwhile still knows of them at its next start.
    static std::string PendingLevelPosts();
    static void SetPendingLevelPosts(const std::string& levelsJson);
    // The numbers of the posted levels a build ticket was spent on, as a JSON array.
    static std::string PaidLevelPosts();
    static void SetPaidLevelPosts(const std::string& numbersJson);
    static void ManageReward(const GameReward& reward, const Level& level);
    static bool HadRewardForChallengeLevel(const Level& level);
    // A win's reward (a campaign level's first medal, a challenge level's solution beaten) is owed
    // until one is chosen: the mark is stored with the win, so a game closed or killed before the
    // choice offers it again.
    static void OweReward(const Level& level);
    static bool IsRewardOwed(const Level& level);
    // A challenge's reward owed by its game's end, taken back: the service refused the solution.
    static void ForgoOwedReward(const ChallengeLevel& level);
    // The first reward still owed, medals first.
    static std::optional<OwedReward> FirstOwedReward();
    // Grants a reward owed and clears its mark, in one write.
    static void ManageOwedReward(const GameReward& reward, const OwedReward& owed);

    // ---- daily wheel
    static bool HasPlayedWheelToday();
    static void CheckWheelData();
    static bool CanTryWheelAgain();
    static void IncrementWheelNbTriesToday();
    // A spin: its count and its prize (none for nothing) written together.
    static void StartWheelSpin(std::optional<RewardTypeEnum> prize);
    static void SetWheelLastPlayDate();
    static void SaveWheelData();
    static void GetWheelData();

    // ---- the four records
    static void SerializeAllPlayerProgress();
    static void DeserializeAllPlayerProgress();
    static void SerializeStats();
    static void DeserializeStats();
    static void SerializeAchievementsData();
    static void DeserializeAchievementsData();
    static void SerializeWheelData();
    static void DeserializeWheelData();

    // The record texts as they are stored.
    static std::string PlayerProgressText();
    static std::string StatsText();
    static std::string AchievementsDataText();
    static std::string WheelDataText();

    // Raised when a challenge level joins the bought ones; the achievements listen, so the points
    // code needs to know nothing of them.
    static inline engine::Event<> ChallengeLevelUnlockedEvent;

    static constexpr const char* PLAYER_PROGRESS_KEY = "PlayerProgress";
    static constexpr const char* STATS_KEY = "Stats";
    static constexpr const char* ACHIEVEMENTS_KEY = "Ach";
    static constexpr const char* WHEEL_KEY = "Wheel";

    // ---- in-memory state
    static inline std::optional<User> Player;
    static inline int CampaignPoints = 0;
    static inline int HintPoints = Config::INITIAL_HINT_POINTS;
    static inline int DeparturePermitPoints = Config::INITIAL_DEPARTURE_PERMIT_POINTS;
    static inline int LandingPermitPoints = Config::INITIAL_LANDING_PERMIT_POINTS;
    static inline InsertionOrderedMap<std::string, LevelStateEnum> CampaignLevelState;
    static inline InsertionOrderedMap<std::string, int> CampaignLevelNbHintsBought;
    static inline InsertionOrderedMap<std::string, int> CampaignLevelNbMoves;
    static inline std::vector<int> ChallengeLevelsBought;
    static inline InsertionOrderedMap<int, int> ChallengeLevelNbHintsBought;
    static inline InsertionOrderedMap<int, int> ChallengeLevelNbMoves;
    static inline std::vector<int> ChallengeLevelsRated;
    static inline std::vector<int> ChallengeLevelsHadReward;
    static inline std::vector<std::string> CampaignLevelsRewardOwed;
    static inline std::vector<int> ChallengeLevelsRewardOwed;
    static inline int NbOfGamesPlayed = 0;
    static inline int NbOfGamesPlayedSinceLastUpdate = 0;
    static inline int LastVersionNbUsed = 0;
    static inline bool HasRatedThisVersion = false;
    static inline int NbLevelsShared = 0;
    static inline int NbBlackholeFalls = 0;
    static inline int NbVehicleErasedInEditor = 0;
    static inline int NbChallengesWon = 0;
    static inline int NbLevelsCreated = 0;
    static inline int WheelLastPlayDate = 0;
    static inline int WheelNbTriesToday = 0;
    // The minute (since 1970, UTC) at which the day after the last spin begins; 0 when unknown.
    static inline int WheelNextDayMinute = 0;
    static inline LevelSelectTabEnum StateLevelSelectionSelectedTab = LevelSelectTabEnum::Campaign;
    static inline ChallengeLevelsSortingEnum StateLevelSelectionChallengeLevelsSelectedSubTab =
        ChallengeLevelsSortingEnum::Recent;
    static inline int StateLevelSelectionChallengeLevelsCurrentPage = 1;
    static inline int StateCurrentLevelNbRestarts = 0;
    static inline bool HasAcceptedNetworkConnections = false;
    // What tells apart the level of the post this run has in flight; empty when there is none.
    static inline std::string LevelPostInFlight;
    // The levels of this run's posts that a look at the creator's list found online, with their
    // numbers.
    static inline std::map<std::string, int> LevelPostsFoundOnline;

private:
    static engine::PreferenceStore& Store();
    // The protected text under key, or empty when it is absent, empty or fails its check.
    static std::string ReadProtectedRecord(const char* key);
    static void WriteProtectedRecord(const char* key, const std::string& text);
    static int TodayDayOfYear();
    // Adds a reward's points, unsaved.
    static void Credit(const GameReward& reward);
    static int NowMinute();

    static inline UserDataServices _services;
};
