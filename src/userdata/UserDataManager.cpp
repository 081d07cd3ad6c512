/*
 * Loads the player's identity, settings, progress and counters from a preference store into static
 * members, and writes them back as they change. Init stores the services, sets up the digest keys,
 * applies the settings, picks a current world and then reads the protected records; that order
 * matters, because the campaign points are summed for the current world. Campaign data is keyed by
 * world and level number, challenge data by level number alone. The level setters change memory
 * only and rely on a later SavePlayerProgression, while the settings setters and the counters
 * write to the store themselves. Most access to the store goes through Store(), which throws when
 * no store has been given.
 */
#include "userdata/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "model/DebugHelper.h"
#include "model/WorldFacts.h"
#include "model/WorldLevelID.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/SaturatingInt.h"

namespace {

// These names are the keys under which values already lie in players' stores. Renaming one makes
// the old value unreachable: a renamed PlayerId, for example, would make a registered player count
// as unregistered.
constexpr const char* PLAYER_ID_KEY = "PlayerId";
constexpr const char* PLAYER_DISPLAY_NAME_KEY = "PlayerDisplayName";
constexpr const char* SOUND_VOLUME_KEY = "SoundVolume";
constexpr const char* MUSIC_VOLUME_KEY = "MusicVolume";
constexpr const char* COLORBLIND_MODE_KEY = "ColorblindMode";
constexpr const char* LANGUAGE_KEY = "Language";
constexpr const char* PENDING_LEVEL_POST_KEY = "PendingLevelPost";
constexpr const char* PAID_LEVEL_POSTS_KEY = "PaidLevelPosts";

// The languages the game has texts for; the stored "Language" is one of them.
constexpr const char* LANGUAGES[] = {"en", "fr"};

// A plain setting comes from a file the player or another tool can edit: a number of any stored
// type is read; anything else keeps the current value, with a warning.
std::optional<double> StoredNumber(engine::PreferenceStore& store, const char* key) {
    // An absent key is normal on a first run, so it gives no value and no warning. The warning
    // below is kept for a key that exists but holds something other than a number.
    if (!store.HasKey(key)) {
        return std::nullopt;
    }
    std::optional<double> number = store.GetNumber(key);
    if (!number) {
        DebugHelper::LogWarning(std::string(key) + " is not a number: the setting keeps its value");
    }
    return number;
}

// Keeps a volume within the range the settings page offers, so a hand-edited value cannot blast
// the speakers.
float ClampedVolume(const char* key, double volume, float maximum) {
    // With a maximum of 1, a stored 5 is read as 1 and a stored -2 as 0. Only the value in memory
    // is corrected; the store keeps its number.
    float clamped = std::clamp(static_cast<float>(volume), 0.0f, maximum);
    if (clamped != volume) {
        DebugHelper::LogWarning(std::string(key) + " " + std::to_string(volume) +
                                " out of range, read as " + std::to_string(clamped));
    }
    return clamped;
}

int CampaignPointsOf(LevelStateEnum state) {
    switch (state) {
        case LevelStateEnum::Unresolved:
            return Config::CAMPAIGN_POINT_FROM_UNRESOLVED;
        case LevelStateEnum::Resolved:
            return Config::CAMPAIGN_POINT_FROM_RESOLVED;
        case LevelStateEnum::Stared:
            return Config::CAMPAIGN_POINT_FROM_STARED;
        case LevelStateEnum::Badged:
            return Config::CAMPAIGN_POINT_FROM_BADGED;
    }
    // Reached only by a value outside the four listed states, which then earns nothing. A new
    // state needs its own case above, or it will silently count as 0 points.
    return 0;
}

bool Contains(const std::vector<int>& list, int number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

}  // namespace

engine::PreferenceStore& UserDataManager::Store() {
    // Fails with a clear exception instead of dereferencing a null pointer when a method runs
    // before Init or Init was given no store.
    if (_services.Store == nullptr) {
        throw std::logic_error("UserDataManager used before Init");
    }
    return *_services.Store;
}

int UserDataServices::LocalDayOfYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so 1 January gives 1 and 31 December gives 365, or 366 in a leap
    // year.
    return local.tm_yday + 1;
}

// A day function supplied with the services takes precedence over the clock, which lets a caller
// fix the date.
int UserDataManager::TodayDayOfYear() {
    return _services.TodayDayOfYear ? _services.TodayDayOfYear()
                                    : UserDataServices::LocalDayOfYear();
}

// ---- life cycle

void UserDataManager::Init(UserDataServices services) {
    // This comes first because Store() and the calls below read their collaborators from
    // _services.
    _services = std::move(services);
    // These two describe the posts of a single run. Reset does not touch them, so a repeated Init
    // has to clear them here.
    LevelPostInFlight.clear();
    LevelPostsFoundOnline.clear();
    EncryptedPreferences::Init(Store(), _services.Keys);
    GetPlayer();
    ApplyPreferences();
    // Selects the current world before GetPlayerProgression. Without one,
    // UpdateWorldCampaignPoints logs an error and leaves the points at the 0 set by Reset.
    RestoreApplicationState();
    GetPlayerProgression();
    // Runs last because it compares the stored version with the running one and may restart
    // counters. GetPlayerProgression also loads the statistics, and would overwrite that result if
    // it came afterwards.
    GetStats();
}

void UserDataManager::Exit() {
    // Exit only saves. The services and the state in memory stay in place, so a new Init is what
    // replaces them.
    SavePlayerProgression();
}

void UserDataManager::RestoreApplicationState() {
    if (_services.Worlds != nullptr) {
        _services.Worlds->SetCurrentWorld(1);
    }
    StateLevelSelectionSelectedTab = LevelSelectTabEnum::Campaign;
    StateLevelSelectionChallengeLevelsSelectedSubTab = ChallengeLevelsSortingEnum::Recent;
}

void UserDataManager::GetPlayerProgression() {
    // Clears whatever an earlier load or game left in memory, so that old entries do not mix with
    // the records read next.
    Reset();
    DeserializeAllPlayerProgress();
    // Needs the level states that the progress record has just filled in, so it cannot move above
    // that call.
    UpdateWorldCampaignPoints();
    DeserializeStats();
    DeserializeAchievementsData();
    DeserializeWheelData();
}

UserDataManager::SaveUnit::SaveUnit() {
    // Tests the pointer itself rather than calling Store(), so a unit created before Init does
    // nothing instead of throwing. When a group is opened, it ends with the destruction of this
    // object.
    if (_services.Store != nullptr) {
        _group.emplace(*_services.Store);
    }
}

void UserDataManager::SavePlayerProgression() {
    // The four records are saved together, so they never tell different stories.
    SaveUnit unit;
    // The commit waits until unit is destroyed on return, or longer when a caller already holds a
    // SaveUnit of its own.
    SerializeAllPlayerProgress();
    SerializeStats();
    SerializeAchievementsData();
    SerializeWheelData();
}

// Puts progress, counters and page choices back to their starting values in memory, without
// writing to the store. Player and the settings in Config are left alone. CampaignPoints becomes
// 0, not the world's initial points, until UpdateWorldCampaignPoints runs.
void UserDataManager::Reset() {
    CampaignPoints = 0;
    HintPoints = Config::INITIAL_HINT_POINTS;
    DeparturePermitPoints = Config::INITIAL_DEPARTURE_PERMIT_POINTS;
    LandingPermitPoints = Config::INITIAL_LANDING_PERMIT_POINTS;
    CampaignLevelState.Clear();
    CampaignLevelNbHintsBought.Clear();
    CampaignLevelNbMoves.Clear();
    ChallengeLevelsBought.clear();
    ChallengeLevelNbHintsBought.Clear();
    ChallengeLevelNbMoves.Clear();
    ChallengeLevelsRated.clear();
    ChallengeLevelsHadReward.clear();
    CampaignLevelsRewardOwed.clear();
    ChallengeLevelsRewardOwed.clear();
    NbOfGamesPlayed = 0;
    NbOfGamesPlayedSinceLastUpdate = 0;
    LastVersionNbUsed = 0;
    HasRatedThisVersion = false;
    NbLevelsShared = 0;
    NbBlackholeFalls = 0;
    NbVehicleErasedInEditor = 0;
    NbChallengesWon = 0;
    NbLevelsCreated = 0;
    WheelLastPlayDate = 0;
    WheelNbTriesToday = 0;
    WheelNextDayMinute = 0;
    StateLevelSelectionSelectedTab = LevelSelectTabEnum::Campaign;
    StateLevelSelectionChallengeLevelsSelectedSubTab = ChallengeLevelsSortingEnum::Recent;
    StateLevelSelectionChallengeLevelsCurrentPage = 1;
    StateCurrentLevelNbRestarts = 0;
    HasAcceptedNetworkConnections = false;
}

// ---- player identity

bool UserDataManager::IsPlayerRegistered() {
    // Both keys are required: an ID without a display name counts as unregistered, and GetPlayer
    // then leaves Player as it was.
    return Store().HasKey(PLAYER_ID_KEY) && Store().HasKey(PLAYER_DISPLAY_NAME_KEY);
}

void UserDataManager::GetPlayer() {
    if (!IsPlayerRegistered()) {
        return;
    }
    User player(Store().GetString(PLAYER_ID_KEY), Store().GetString(PLAYER_DISPLAY_NAME_KEY),
                UserIDType::Internal);
    engine::GameService* service = _services.GameService;
    // A service that knows no name leaves the stored one: a blank display name helps nobody.
    if (service != nullptr && service->IsAuthenticated() && !service->UserName().empty() &&
        service->UserName() != player.DisplayName) {
        // The name on the game service wins over the stored one, and the store is updated so that
        // the next start shows it even when signed out.
        player.SetDisplayName(service->UserName());
        Store().SetString(PLAYER_DISPLAY_NAME_KEY, player.DisplayName);
    }
    DebugHelper::Log("Player : " + player.DisplayName + " (" + player.ID + ")");
    Player = std::move(player);
}

// Makes user the current player and stores it. When the game service is signed in under a
// non-blank name, that name replaces the one given: a user named "Ann" whose service name is
// "Ann42" is stored as "Ann42". The ID is kept as given.
void UserDataManager::SetPlayer(const User& user) {
    Player = user;
    Store().SetString(PLAYER_ID_KEY, Player->ID);
    engine::GameService* service = _services.GameService;
    bool isAuthenticated = service != nullptr && service->IsAuthenticated();
    DebugHelper::Log(std::string("is auth ? ") + (isAuthenticated ? "True" : "False"));
    if (isAuthenticated && !service->UserName().empty()) {
        Player->SetDisplayName(service->UserName());
    }
    Store().SetString(PLAYER_DISPLAY_NAME_KEY, Player->DisplayName);
    DebugHelper::Log("Set New Player : " + Player->DisplayName + " (" + Player->ID + ")");
    Store().Flush();
}

// ---- settings

void UserDataManager::ApplyPreferences() {
    // A missing or unreadable volume gives no value, so Config keeps what it had.
    if (std::optional<double> volume = StoredNumber(Store(), SOUND_VOLUME_KEY)) {
        Config::SoundVolume = ClampedVolume(SOUND_VOLUME_KEY, *volume, Config::MAX_SOUND_VOLUME);
    }
    if (std::optional<double> volume = StoredNumber(Store(), MUSIC_VOLUME_KEY)) {
        Config::MusicVolume = ClampedVolume(MUSIC_VOLUME_KEY, *volume, Config::MAX_MUSIC_VOLUME);
    }
    if (_services.Environment != nullptr) {
        // Called once, after both volumes are in Config, because audio takes them from there.
        _services.Environment->UpdateVolumes();
    }
    if (std::optional<double> mode = StoredNumber(Store(), COLORBLIND_MODE_KEY)) {
        if (*mode != 0 && *mode != 1) {
            DebugHelper::LogWarning("ColorblindMode " + std::to_string(*mode) +
                                    " out of range, read as 0");
        }
        // Only exactly 1 turns the mode on. A stored 2 or 0.5 is logged above and read as off.
        Config::ColorblindMode = *mode == 1;
    }
    // With no stored language, a device set to "fr" gets French and any other the default.
    // SetLanguage stores the choice, so later starts take the other branch and no longer follow
    // the device.
    if (!Store().HasKey(LANGUAGE_KEY)) {
        bool isFrench =
            _services.Environment != nullptr && _services.Environment->SystemLanguage() == "fr";
        SetLanguage(isFrench ? "fr" : Config::DefaultLanguage);
    } else {
        std::string language = Store().GetString(LANGUAGE_KEY);
        bool isKnown = std::any_of(std::begin(LANGUAGES), std::end(LANGUAGES),
                                   [&](const char* code) { return language == code; });
        if (!isKnown && !language.empty()) {
            DebugHelper::LogWarning("Language \"" + language + "\" has no texts, using " +
                                    Config::DefaultLanguage);
        }
        // An unknown code falls back to the default for this run only; the stored text is not
        // rewritten. An empty one does the same without a warning.
        Config::Language = isKnown ? language : Config::DefaultLanguage;
        if (_services.Environment != nullptr) {
            _services.Environment->SetCurrentLanguage(Config::Language);
        }
    }
}

// Stores the volume as given. The range is applied when ApplyPreferences reads it back, and
// UpdateVolumes is not called here.
void UserDataManager::SetSoundVolume(float volume) {
    Config::SoundVolume = volume;
    Store().SetFloat(SOUND_VOLUME_KEY, volume);
    Store().Flush();
}

void UserDataManager::SetMusicVolume(float volume) {
    Config::MusicVolume = volume;
    Store().SetFloat(MUSIC_VOLUME_KEY, volume);
    Store().Flush();
}

// The code is not compared with LANGUAGES here: an unlisted one is used for this run, then read as
// the default at the next start.
void UserDataManager::SetLanguage(const std::string& language) {
    Config::Language = language;
    if (_services.Environment != nullptr) {
        _services.Environment->SetCurrentLanguage(language);
    }
    Store().SetString(LANGUAGE_KEY, language);
    Store().Flush();
}

void UserDataManager::SetColorblindMode(bool on) {
    Config::ColorblindMode = on;
    Store().SetInt(COLORBLIND_MODE_KEY, on ? 1 : 0);
    Store().Flush();
}

std::string UserDataManager::PendingLevelPosts() {
    return Store().GetString(PENDING_LEVEL_POST_KEY);
}

void UserDataManager::SetPendingLevelPosts(const std::string& levelsJson) {
    // No pending posts is stored as an absent key rather than as an empty string.
    if (levelsJson.empty()) {
        Store().DeleteKey(PENDING_LEVEL_POST_KEY);
    } else {
        Store().SetString(PENDING_LEVEL_POST_KEY, levelsJson);
    }
    Store().Flush();
}

std::string UserDataManager::PaidLevelPosts() {
    // Protected: a number added by hand would make a later level free.
    return ReadProtectedRecord(PAID_LEVEL_POSTS_KEY);
}

void UserDataManager::SetPaidLevelPosts(const std::string& numbersJson) {
    WriteProtectedRecord(PAID_LEVEL_POSTS_KEY, numbersJson);
}

// ---- campaign progress

std::string UserDataManager::CampaignLevelKey(const Level& level) {
    // The key takes the current world's ID, not the level's: with world 2 current, level 5 is
    // keyed as world 2, level 5, even if its own WorldID is 1. The current world must therefore
    // match the level before its progress is read or set.
    World* world = _services.Worlds != nullptr ? _services.Worlds->CurrentWorld() : nullptr;
    if (world == nullptr) {
        DebugHelper::LogError("CampaignLevelKey: no current world, using the level's own world");
        return WorldLevelID(level.WorldID, level.Number).Serialize();
    }
    return WorldLevelID(world->ID, level.Number).Serialize();
}

LevelStateEnum UserDataManager::GetCampaignLevelState(const CampaignLevel& level) {
    // Reading also writes: an unknown level is inserted as Unresolved and becomes part of the map.
    // Do not call this while looping over CampaignLevelState, as the insertion can invalidate the
    // iterators.
    return CampaignLevelState.GetOrInsert(CampaignLevelKey(level), LevelStateEnum::Unresolved);
}

void UserDataManager::SetCampaignLevelState(const CampaignLevel& level, LevelStateEnum state) {
    CampaignLevelState.Set(CampaignLevelKey(level), state);
    // Keeps the running total in step without a full recount, stopping at the ends of the int
    // range. Nothing is saved here.
    CampaignPoints = SaturatingAdd(CampaignPoints, CampaignPointsOf(state));
}

int UserDataManager::GetCampaignLevelNbMoves(const CampaignLevel& level) {
    // -1 stands for a level with no recorded moves, and asking for it inserts that entry.
    return CampaignLevelNbMoves.GetOrInsert(CampaignLevelKey(level), -1);
}

void UserDataManager::SetCampaignLevelNbMoves(const CampaignLevel& level, int nbMoves) {
    CampaignLevelNbMoves.Set(CampaignLevelKey(level), nbMoves);
}

int UserDataManager::GetChallengeLevelNbMoves(const ChallengeLevel& level) {
    return ChallengeLevelNbMoves.GetOrInsert(level.Number, -1);
}

void UserDataManager::SetChallengeLevelNbMoves(const ChallengeLevel& level, int nbMoves) {
    ChallengeLevelNbMoves.Set(level.Number, nbMoves);
}

bool UserDataManager::HasAlreadyPlayedLevel(const Level& level) {
    if (const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(&level)) {
        // Both -1 and 0 moves count as not played. The lookup can add a -1 entry for the level, so
        // this check may change the map.
        return GetCampaignLevelNbMoves(*campaignLevel) > 0;
    }
    if (const auto* challengeLevel = dynamic_cast<const ChallengeLevel*>(&level)) {
        return GetChallengeLevelNbMoves(*challengeLevel) > 0;
    }
    return false;
}

bool UserDataManager::IsPlayerTheCreator(const Level* level) {
    // The cast gives null for a null pointer as well as for a level of another type, so callers
    // may pass either. The creator and the player may both be absent, and are tested before their
    // IDs are compared.
    const auto* challengeLevel = dynamic_cast<const ChallengeLevel*>(level);
    return challengeLevel != nullptr && challengeLevel->Creator && Player &&
           challengeLevel->Creator->ID == Player->ID;
}

// Recounts the points from the level states, starting from the world's initial points and skipping
// other worlds' keys. Points that UpdateCampaignLevelsLocking had spent are therefore back in the
// total afterwards. Without a current world the old total stays.
void UserDataManager::UpdateWorldCampaignPoints() {
    World* world = _services.Worlds != nullptr ? _services.Worlds->CurrentWorld() : nullptr;
    if (world == nullptr) {
        DebugHelper::LogError("UpdateWorldCampaignPoints: no current world");
        return;
    }
    int points = world->InitialCampaignPoints;
    for (const auto& [key, state] : CampaignLevelState) {
        if (!WorldLevelID::IsInWorld(key, world->ID)) {
            continue;
        }
        points = SaturatingAdd(points, CampaignPointsOf(state));
    }
    CampaignPoints = points;
}

// Walks the levels in list order, paying for each one while the points last. With 7 points and a
// price of 3 in a playable world, levels 1 and 2 leave 4, then 1; level 3 is then too dear and the
// walk stops, unless it is a tutorial. Tutorials and levels numbered up to 2 open even when they
// cannot be paid for.
void UserDataManager::UpdateCampaignLevelsLocking(World& world) {
    for (const std::shared_ptr<CampaignLevel>& level : world.CampaignLevels) {
        if (HasUserUnlockedWorld(world.ID) && CampaignPoints >= world.CampaignPointsToUnlock) {
            level->IsLocked = false;
            CampaignPoints -= world.CampaignPointsToUnlock;
        } else if (level->IsTutorial || level->Number <= 2) {
            level->IsLocked = false;
        } else {
            // Stops at the first level that stays closed, so nothing behind it is opened, not even
            // a tutorial. Levels from here on keep the lock state they had.
            break;
        }
    }
    SavePlayerProgression();
}

bool UserDataManager::HasUserUnlockedWorld(int worldId) {
    return WorldFacts::IsPlayable(worldId);
}

int UserDataManager::NbCampaignBadgesForWorld(int worldId) {
    int count = 0;
    for (const auto& [key, state] : CampaignLevelState) {
        if (state == LevelStateEnum::Badged && WorldLevelID::IsInWorld(key, worldId)) {
            ++count;
        }
    }
    return count;
}

int UserDataManager::NbCampaignBadges() {
    World* world = _services.Worlds != nullptr ? _services.Worlds->CurrentWorld() : nullptr;
    return world != nullptr ? NbCampaignBadgesForWorld(world->ID) : 0;
}

// Counts across all worlds, unlike NbCampaignBadges, which covers the current one.
int UserDataManager::TotalNbCampaignBadges() {
    int count = 0;
    for (const auto& [key, state] : CampaignLevelState) {
        if (state == LevelStateEnum::Badged) {
            ++count;
        }
    }
    return count;
}

bool UserDataManager::HasWonACampaignLevel() {
    for (const auto& [key, state] : CampaignLevelState) {
        // The state has to be tested, since GetCampaignLevelState inserts Unresolved entries: a
        // map that is not empty does not prove a win.
        if (state != LevelStateEnum::Unresolved) {
            return true;
        }
    }
    return false;
}

int UserDataManager::MaxNbCampaignBadgesForWorld(int worldId) {
    // A level can hold one badge at most, so the number of level files is the maximum. It is 0
    // without a catalogue.
    return _services.Worlds != nullptr ? _services.Worlds->CountLevelFiles(worldId) : 0;
}

int UserDataManager::MaxNbCampaignBadges() {
    World* world = _services.Worlds != nullptr ? _services.Worlds->CurrentWorld() : nullptr;
    return world != nullptr ? MaxNbCampaignBadgesForWorld(world->ID) : 0;
}

// ---- challenge levels

void UserDataManager::RateLevel(const ChallengeLevel& level, float rating) {
    if (!Contains(ChallengeLevelsRated, level.Number)) {
        // The number is recorded before any answer arrives, and even when there is no client to
        // send the rating. A second call for the same level sends nothing.
        ChallengeLevelsRated.push_back(level.Number);
        if (_services.Requests != nullptr) {
            _services.Requests->ClearLastReturnedValue();
            _services.Requests->RateLevel(level, rating);
        } else {
            DebugHelper::LogWarning("RateLevel: no online client, the rating is not sent");
        }
    }
    SavePlayerProgression();
}

bool UserDataManager::HasRatedChallengeLevel(const Level& level) {
    return Contains(ChallengeLevelsRated, level.Number);
}

// ---- statistics and achievement counters

void UserDataManager::IncrementNbOfGamesPlayed() {
    // At INT_MAX the counter stays there instead of wrapping to a negative number.
    NbOfGamesPlayed = SaturatingAdd(NbOfGamesPlayed, 1);
    SerializeStats();
}

void UserDataManager::IncrementNbOfGamesPlayedSinceLastUpdate() {
    NbOfGamesPlayedSinceLastUpdate = SaturatingAdd(NbOfGamesPlayedSinceLastUpdate, 1);
    SerializeStats();
}

void UserDataManager::SaveStats() {
    SerializeStats();
}

void UserDataManager::GetStats() {
    DeserializeStats();
    // With a stored version 12 and a running version 13, the 13 is noted and the games since the
    // update restart at 0. An equal or higher stored version changes nothing. The result stays in
    // memory until the statistics are next serialized; a restart before that simply repeats the
    // step.
    if (LastVersionNbUsed < Config::VERSION_NB) {
        LastVersionNbUsed = Config::VERSION_NB;
        NbOfGamesPlayedSinceLastUpdate = 0;
        DevicePlatformEnum platform = _services.Environment != nullptr
                                          ? _services.Environment->Platform()
                                          : DevicePlatformEnum::Desktop;
        // Only on iPhone and iPad does a new version ask for a new rating; elsewhere an earlier
        // one still counts.
        if (platform == DevicePlatformEnum::IPhone || platform == DevicePlatformEnum::IPad) {
            HasRatedThisVersion = false;
        }
    }
}

void UserDataManager::IncrementNbLevelsShared() {
    NbLevelsShared = SaturatingAdd(NbLevelsShared, 1);
    // This counter and the four below belong to the achievements record, so SaveStats does not
    // cover them.
    SerializeAchievementsData();
}

void UserDataManager::IncrementNbBlackholeFalls() {
    NbBlackholeFalls = SaturatingAdd(NbBlackholeFalls, 1);
    SerializeAchievementsData();
}

void UserDataManager::IncrementNbVehicleEraseInEditor() {
    NbVehicleErasedInEditor = SaturatingAdd(NbVehicleErasedInEditor, 1);
    SerializeAchievementsData();
}

void UserDataManager::IncrementNbChallengesWon() {
    NbChallengesWon = SaturatingAdd(NbChallengesWon, 1);
    SerializeAchievementsData();
}

void UserDataManager::IncrementNbLevelsCreated() {
    NbLevelsCreated = SaturatingAdd(NbLevelsCreated, 1);
    SerializeAchievementsData();
}
