// Hint points, play tickets, build tickets, rewards and the daily wheel's counters.
#include <algorithm>
#include <ctime>

#include "model/DebugHelper.h"
#include "model/ModelError.h"
#include "userdata/SaturatingInt.h"
#include "userdata/UserDataManager.h"

namespace {

// Keeps the player's point balances, the lists of bought and rewarded challenge levels, the
// rewards still owed and the daily wheel's counters. Methods change these shared fields in memory
// first and save afterwards, points and levels through SavePlayerProgression and the wheel through
// SerializeWheelData. An owed reward enters a list in OweReward, is found again by FirstOwedReward
// and leaves the list when it is credited or given up. For the wheel, CheckWheelData has to run
// before CanTryWheelAgain, because it clears the count left from an earlier day.
bool Contains(const std::vector<int>& list, int number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

// Spending at 0 leaves 0.
int Spend(int points) {
    return points > 0 ? points - 1 : 0;
}

}  // namespace

// ---- hint points

bool UserDataManager::HasEnoughHintPoint() {
    return HintPoints > 0;
}

void UserDataManager::AddHintPoints(int nb) {
    HintPoints = SaturatingAdd(HintPoints, nb);
    SavePlayerProgression();
}

// Counts one more revealed move for the level, then takes one point. The balance is not tested
// here: at 0 points the count still goes up and Spend leaves 0, so HasEnoughHintPoint is the test
// to make beforehand.
void UserDataManager::UseHint(const Level& level, LevelTypeEnum levelType) {
    int nbSolutionMoves = level.Solution.NbMoves();
    auto reveal = [nbSolutionMoves](auto& map, const auto& key) {
        if (int* count = map.Find(key)) {
            // The count stops at the length of the solution: with 5 moves, 4 becomes 5 and 5 stays
            // 5.
            if (*count < nbSolutionMoves) {
                ++*count;
            }
        } else {
            map.Set(key, 1);
        }
    };
    if (levelType == LevelTypeEnum::Challenge) {
        reveal(ChallengeLevelNbHintsBought, level.Number);
    } else {
        reveal(CampaignLevelNbHintsBought, CampaignLevelKey(level));
    }
    HintPoints = Spend(HintPoints);
    SavePlayerProgression();
}

// A level with no entry counts as 0 hints. UseHint files every type but Challenge under the
// campaign map, whereas this throws on a type that is neither.
int UserDataManager::NbHintBoughtForLevel(const Level& level, LevelTypeEnum levelType) {
    const int* count = nullptr;
    switch (levelType) {
        case LevelTypeEnum::Campaign:
            count = CampaignLevelNbHintsBought.Find(CampaignLevelKey(level));
            break;
        case LevelTypeEnum::Challenge:
            count = ChallengeLevelNbHintsBought.Find(level.Number);
            break;
        default:
            throw ModelError("unkown level type");
    }
    return count != nullptr ? *count : 0;
}

int UserDataManager::NbHintsBoughtTotal() {
    int total = 0;
    for (const auto& [key, count] : CampaignLevelNbHintsBought) {
        total = SaturatingAdd(total, count);
    }
    for (const auto& [number, count] : ChallengeLevelNbHintsBought) {
        total = SaturatingAdd(total, count);
    }
    return total;
}

// ---- play tickets

bool UserDataManager::HasEnoughDeparturePermitPoints() {
    return DeparturePermitPoints > 0;
}

void UserDataManager::AddDeparturePermitPoints(int nb) {
    DeparturePermitPoints = SaturatingAdd(DeparturePermitPoints, nb);
    SavePlayerProgression();
}

void UserDataManager::UnlockChallengeLevel(const Level& level) {
    DeparturePermitPoints = Spend(DeparturePermitPoints);
    if (!Contains(ChallengeLevelsBought, level.Number)) {
        // The number joins the list before the event is raised, so a listener that calls
        // HasBoughtChallengeLevel already gets true.
        ChallengeLevelsBought.push_back(level.Number);
        if (_services.Requests != nullptr) {
            _services.Requests->ClearLastReturnedValue();
            _services.Requests->DownloadLevel(level);
        } else {
            DebugHelper::LogWarning(
                "UnlockChallengeLevel: no online client, the level is not downloaded");
        }
        ChallengeLevelUnlockedEvent.Raise();
    }
    SavePlayerProgression();
}

bool UserDataManager::HasBoughtChallengeLevel(const Level& level) {
    return Contains(ChallengeLevelsBought, level.Number);
}

// ---- build tickets

bool UserDataManager::HasEnoughLandingPermitPoints() {
    return LandingPermitPoints > 0;
}

void UserDataManager::AddLandingPermitPoints(int nb) {
    LandingPermitPoints = SaturatingAdd(LandingPermitPoints, nb);
    SavePlayerProgression();
}

void UserDataManager::UseLandingPermitPoint() {
    LandingPermitPoints = Spend(LandingPermitPoints);
    SavePlayerProgression();
}

// ---- rewards

void UserDataManager::Credit(const GameReward& reward) {
    // Changes only the balance and leaves saving to the caller. An unknown type throws before
    // ManageReward or ManageOwedReward touches its lists, so an owed reward stays owed.
    switch (reward.Type) {
        case RewardTypeEnum::Hint:
            HintPoints = SaturatingAdd(HintPoints, reward.Number);
            break;
        case RewardTypeEnum::DeparturePermitPoint:
            DeparturePermitPoints = SaturatingAdd(DeparturePermitPoints, reward.Number);
            break;
        case RewardTypeEnum::LandingPermitPoint:
            LandingPermitPoints = SaturatingAdd(LandingPermitPoints, reward.Number);
            break;
        default:
            throw ModelError("unkown reward type");
    }
}

void UserDataManager::ManageReward(const GameReward& reward, const Level& level) {
    Credit(reward);
    if (dynamic_cast<const ChallengeLevel*>(&level) != nullptr) {
        if (!Contains(ChallengeLevelsHadReward, level.Number)) {
            ChallengeLevelsHadReward.push_back(level.Number);
        }
        // Erasing a number that is not in the list does nothing, so a reward that was never owed
        // can take this path too.
        std::erase(ChallengeLevelsRewardOwed, level.Number);
    }
    if (dynamic_cast<const CampaignLevel*>(&level) != nullptr) {
        std::erase(CampaignLevelsRewardOwed, CampaignLevelKey(level));
    }
    SavePlayerProgression();
}

bool UserDataManager::HadRewardForChallengeLevel(const Level& level) {
    return Contains(ChallengeLevelsHadReward, level.Number);
}

void UserDataManager::OweReward(const Level& level) {
    if (dynamic_cast<const ChallengeLevel*>(&level) != nullptr) {
        if (!Contains(ChallengeLevelsRewardOwed, level.Number)) {
            ChallengeLevelsRewardOwed.push_back(level.Number);
        }
    } else if (dynamic_cast<const CampaignLevel*>(&level) != nullptr) {
        std::string key = CampaignLevelKey(level);
        if (std::find(CampaignLevelsRewardOwed.begin(), CampaignLevelsRewardOwed.end(), key) ==
            CampaignLevelsRewardOwed.end()) {
            CampaignLevelsRewardOwed.push_back(std::move(key));
        }
    }
    SavePlayerProgression();
}

bool UserDataManager::IsRewardOwed(const Level& level) {
    if (dynamic_cast<const ChallengeLevel*>(&level) != nullptr) {
        return Contains(ChallengeLevelsRewardOwed, level.Number);
    }
    if (dynamic_cast<const CampaignLevel*>(&level) != nullptr) {
        return std::find(CampaignLevelsRewardOwed.begin(), CampaignLevelsRewardOwed.end(),
                         CampaignLevelKey(level)) != CampaignLevelsRewardOwed.end();
    }
    return false;
}

// Drops the debt without adding the level to ChallengeLevelsHadReward, so
// HadRewardForChallengeLevel keeps its answer. Nothing is saved when nothing was owed.
void UserDataManager::ForgoOwedReward(const ChallengeLevel& level) {
    if (std::erase(ChallengeLevelsRewardOwed, level.Number) > 0) {
        SavePlayerProgression();
    }
}

// Campaign debts come before challenge debts, and within each list the oldest comes first because
// OweReward appends. The field for the other level type is only filler (0 or an empty text);
// LevelType tells which one to read.
std::optional<OwedReward> UserDataManager::FirstOwedReward() {
    if (!CampaignLevelsRewardOwed.empty()) {
        return OwedReward{LevelTypeEnum::Campaign, CampaignLevelsRewardOwed.front(), 0};
    }
    if (!ChallengeLevelsRewardOwed.empty()) {
        return OwedReward{LevelTypeEnum::Challenge, "", ChallengeLevelsRewardOwed.front()};
    }
    return std::nullopt;
}

// Does the work of ManageReward from a stored key or number, for when no Level object is at hand.
void UserDataManager::ManageOwedReward(const GameReward& reward, const OwedReward& owed) {
    Credit(reward);
    if (owed.LevelType == LevelTypeEnum::Challenge) {
        std::erase(ChallengeLevelsRewardOwed, owed.ChallengeLevelNumber);
        if (!Contains(ChallengeLevelsHadReward, owed.ChallengeLevelNumber)) {
            ChallengeLevelsHadReward.push_back(owed.ChallengeLevelNumber);
        }
    } else {
        std::erase(CampaignLevelsRewardOwed, owed.CampaignLevelKey);
    }
    SavePlayerProgression();
}

// ---- daily wheel
// A new day starts at the local midnight after the last spin, in the time zone of that spin, and
// is waited for on the running clock: a clock set back or another time zone gives no extra spin,
// and the same date a year later is another day. A record from before that instant was kept has
// only the day of the year, which still decides.

namespace {

// The first minute (since 1970, UTC) of the local day after the one that holds the instant.
int NextLocalDayMinute(std::time_t instant) {
    std::tm local{};
    localtime_r(&instant, &local);
    // Day 32 of a month is fine here: mktime carries it into the next month, and likewise past the
    // end of the year.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime find out whether summer time holds at that midnight; the flag copied from the
    // spin could be an hour off when the clocks change in between.
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    // Rounds up, so the minute never starts before midnight: 120 s gives 2, 121 s gives 3. If
    // mktime fails with -1 the result is 0, which HasPlayedWheelToday takes as no stored instant.
    return static_cast<int>((midnight + 59) / 60);
}

}  // namespace

int UserDataManager::NowMinute() {
    const std::time_t now = _services.Now ? _services.Now() : std::time(nullptr);
    return static_cast<int>(now / 60);
}

bool UserDataManager::HasPlayedWheelToday() {
    // With 1000 stored, minute 999 still belongs to the day of the spin and minute 1000 opens the
    // new one. 0 means that no instant is known.
    if (WheelNextDayMinute > 0) {
        return NowMinute() < WheelNextDayMinute;
    }
    return WheelLastPlayDate == TodayDayOfYear();
}

// The reset happens in memory only and reaches the store with the next SerializeWheelData.
void UserDataManager::CheckWheelData() {
    // Only a spin marks the day: a wheel closed unspun is offered again.
    if (!HasPlayedWheelToday()) {
        WheelNbTriesToday = 0;
    }
}

bool UserDataManager::CanTryWheelAgain() {
    return WheelNbTriesToday < Config::WHEEL_MAX_NB_TRIES_PER_DAY;
}

// The count goes up before SetWheelLastPlayDate because that call also writes the wheel record.
void UserDataManager::IncrementWheelNbTriesToday() {
    WheelNbTriesToday = SaturatingAdd(WheelNbTriesToday, 1);
    SetWheelLastPlayDate();
}

void UserDataManager::StartWheelSpin(std::optional<RewardTypeEnum> prize) {
    SaveUnit unit;
    // Must come before the increment, which marks today as played and would keep the old count
    // from being cleared: a 2 left from yesterday becomes 0, then 1.
    CheckWheelData();
    IncrementWheelNbTriesToday();
    // An empty optional equals neither value, so a spin without a prize still uses up a try but
    // credits nothing.
    if (prize == RewardTypeEnum::Hint) {
        AddHintPoints(1);
    } else if (prize == RewardTypeEnum::DeparturePermitPoint) {
        AddDeparturePermitPoints(1);
    }
}

void UserDataManager::SetWheelLastPlayDate() {
    WheelLastPlayDate = TodayDayOfYear();
    WheelNextDayMinute = NextLocalDayMinute(_services.Now ? _services.Now() : std::time(nullptr));
    SerializeWheelData();
}

void UserDataManager::SaveWheelData() {
    SerializeWheelData();
}

void UserDataManager::GetWheelData() {
    DeserializeWheelData();
}
