/*
 * Checks the player's counters in UserDataManager (hints, permits, rewards and the daily wheel),
 * in memory and as stored. The manager's state is static, so a test calls Start() first, and a
 * second Start() stands for a new run that reads the stored data back. The sums below build on the
 * 60 hint, 100 departure permit and 25 landing permit points found after Start(). Clock, in
 * seconds, and Today, the day of the year, are set separately, so a test that moves to another day
 * has to change both unless their difference is the point.
 */
#include "userdata/UserDataFixture.h"

#include "model/ModelError.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using quoxle_test::MakeChallengeLevel;
using quoxle_test::UserDataTest;

TEST_F(UserDataTest, HintsRevealUpToTheSolutionLengthAndNeverTakePointsBelowZero) {
    Start();
    ChallengeLevel challenge = MakeChallengeLevel(8, 3);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        UserDataManager::UseHint(challenge, LevelTypeEnum::Challenge);
        counts.push_back(
            UserDataManager::NbHintBoughtForLevel(challenge, LevelTypeEnum::Challenge));
    }
    // The solution has three moves, so the fourth hint reveals nothing more and the count stays at
    // 3.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
    // 60 - 4: the fourth call costs a point as well.
    EXPECT_EQ(UserDataManager::HintPoints, 56);

    auto campaign = CurrentWorldLevel(1);
    UserDataManager::HintPoints = 0;
    EXPECT_FALSE(UserDataManager::HasEnoughHintPoint());
    UserDataManager::UseHint(*campaign, LevelTypeEnum::Campaign);
    // Without points the hint is still counted for its level; only the subtraction stops at zero.
    EXPECT_EQ(UserDataManager::HintPoints, 0);
    EXPECT_EQ(UserDataManager::NbHintBoughtForLevel(*campaign, LevelTypeEnum::Campaign), 1);
    EXPECT_EQ(UserDataManager::NbHintBoughtForLevel(*CurrentWorldLevel(2), LevelTypeEnum::Campaign),
              0);
    // Three for the challenge and one for the campaign level.
    EXPECT_EQ(UserDataManager::NbHintsBoughtTotal(), 4);
    // A value outside the enum throws instead of passing for a level without hints.
    EXPECT_THROW(UserDataManager::NbHintBoughtForLevel(*campaign, static_cast<LevelTypeEnum>(5)),
                 ModelError);
}

TEST_F(UserDataTest, UnlockingAChallengeTwiceSpendsTwoTicketsButDownloadsAndListsItOnce) {
    Start();
    ChallengeLevel challenge = MakeChallengeLevel(12);
    UserDataManager::UnlockChallengeLevel(challenge);
    UserDataManager::UnlockChallengeLevel(challenge);
    // 100 - 2: the second unlock is paid for too, while the list and the downloads below keep a
    // single entry.
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 98);
    EXPECT_EQ(UserDataManager::ChallengeLevelsBought, std::vector<int>{12});
    EXPECT_EQ(Requests.Downloads, std::vector<int>{12});
    EXPECT_TRUE(UserDataManager::HasBoughtChallengeLevel(challenge));

    UserDataManager::DeparturePermitPoints = 0;
    UserDataManager::UnlockChallengeLevel(MakeChallengeLevel(13));
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 0);
    UserDataManager::LandingPermitPoints = 0;
    UserDataManager::UseLandingPermitPoint();
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 0);
    EXPECT_FALSE(UserDataManager::HasEnoughLandingPermitPoints());
}

TEST_F(UserDataTest, RewardsAddPointsAndRecordOnlyChallengeLevels) {
    Start();
    ChallengeLevel challenge = MakeChallengeLevel(30);
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::DeparturePermitPoint, 1), challenge);
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::LandingPermitPoint, 2), challenge);
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::Hint, 3), *CurrentWorldLevel(30));
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 101);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 27);
    EXPECT_EQ(UserDataManager::HintPoints, 63);
    // Two rewards for the same challenge leave one entry, and the campaign level's reward adds its
    // points without being recorded here.
    EXPECT_EQ(UserDataManager::ChallengeLevelsHadReward, std::vector<int>{30});
    EXPECT_TRUE(UserDataManager::HadRewardForChallengeLevel(challenge));
    EXPECT_THROW(
        UserDataManager::ManageReward(GameReward(static_cast<RewardTypeEnum>(9), 1), challenge),
        ModelError);

    // Every change of points is stored at once.
    EXPECT_NE(Store->GetString("PlayerProgress").find("\"HP\":63,\"DepPP\":101,\"LanPP\":27,"),
              std::string::npos);
}

// Sets the process's time zone for a scope (POSIX rules, no zone files needed).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        // The text is copied before Set runs, because setenv may invalidate the pointer from
        // getenv. An empty optional means that TZ was not set at all, which differs from being set
        // to an empty text.
        _old = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        Set(zone);
    }
    ~ScopedTimeZone() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library takes up the changed variable only when tzset is called.
        tzset();
    }
    // May be called repeatedly within one scope: _old is left alone, so the destructor still
    // restores the zone from before the constructor.
    void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST_F(UserDataTest, WheelCountsSpinsPerDay) {
    ScopedTimeZone zone("UTC0");
    Start();
    UserDataManager::CheckWheelData();
    EXPECT_FALSE(UserDataManager::HasPlayedWheelToday()) << "the day is marked by a spin only";
    // Ten spins are allowed in a day; CanTryWheelAgain turns false after the tenth.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(UserDataManager::CanTryWheelAgain());
        UserDataManager::IncrementWheelNbTriesToday();
    }
    EXPECT_TRUE(UserDataManager::HasPlayedWheelToday());
    EXPECT_FALSE(UserDataManager::CanTryWheelAgain());
    // The last field is the next local midnight in minutes since 1970. The fixture's clock stands
    // at noon UTC, hence the 12 hours added before dividing by 60.
    EXPECT_EQ(Store->GetString("Wheel"), "{\"Wheel-LPD\":40,\"Wheel-NTT\":10,\"Wheel-ND\":" +
                                             std::to_string((Clock + 12 * 3600) / 60) + "}");

    Today = 41;
    Clock += 24 * 3600;
    // The new day is recognised from the clock even before CheckWheelData sets the count back to
    // 0.
    EXPECT_FALSE(UserDataManager::HasPlayedWheelToday());
    UserDataManager::CheckWheelData();
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 0);
    EXPECT_TRUE(UserDataManager::CanTryWheelAgain());
}

// A new day starts at the local midnight after a spin, as the clock runs: a clock set back or a
// time zone changed gives no extra spin, and the same date a year later is another day.
TEST_F(UserDataTest, TheWheelDayOnlyMovesForwardAcrossTimeZonesClockChangesAndYears) {
    ScopedTimeZone zone("UTC0");
    const std::time_t lateEvening = 1802217480;  // 2027-02-09 23:58 UTC, day 40
    Clock = lateEvening;
    Start();
    ASSERT_FALSE(UserDataManager::HasPlayedWheelToday());
    UserDataManager::IncrementWheelNbTriesToday();

    struct Moment {
        const char* zone;
        std::time_t clock;
        int dayOfYear;
        bool played;
    };
    // The spin at 23:58 UTC set the next day to begin at lateEvening + 120. The moments at +60,
    // +90 and a day earlier come before that and still count as played, whatever the local date;
    // +180 is past it. In POSIX zone names the sign is reversed, so JST-9 is nine hours ahead of
    // UTC.
    const Moment moments[] = {
        {"JST-9", lateEvening + 60, 41, true},        // already the next day in Tokyo
        {"PST8", lateEvening + 90, 40, true},         // still the afternoon in Los Angeles
        {"UTC0", lateEvening - 24 * 3600, 39, true},  // the clock set back a day
        {"UTC0", lateEvening + 180, 41, false},       // past midnight where the wheel turned
    };
    for (const Moment& m : moments) {
        zone.Set(m.zone);
        Clock = m.clock;
        Today = m.dayOfYear;
        EXPECT_EQ(UserDataManager::HasPlayedWheelToday(), m.played) << m.zone << " " << m.clock;
    }

    // Spun again, read back by a new run, then the same date a year later.
    UserDataManager::StartWheelSpin(std::nullopt);
    Start();
    EXPECT_TRUE(UserDataManager::HasPlayedWheelToday());
    // The count starts again at 1 because the earlier spin belonged to the day before.
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 1);
    // Today stays at 41, so only the clock can tell the two years apart.
    Clock += 365 * 24 * 3600;
    EXPECT_FALSE(UserDataManager::HasPlayedWheelToday());

    // A record written before the next day was kept still reads as today's.
    EncryptedPreferences::SetString("Wheel", "{\"Wheel-LPD\":41,\"Wheel-NTT\":1}");
    Start();
    EXPECT_TRUE(UserDataManager::HasPlayedWheelToday());
    // This record holds no midnight, so the day number decides: 41 matched Today, 42 does not.
    Today = 42;
    EXPECT_FALSE(UserDataManager::HasPlayedWheelToday());
}

// The prize is stored in the same write as the spin: a quit or a kill during the spin keeps both.
TEST_F(UserDataTest, ASpinStoresItsPrizeWithItsCount) {
    Start();
    UserDataManager::StartWheelSpin(RewardTypeEnum::Hint);
    UserDataManager::StartWheelSpin(RewardTypeEnum::DeparturePermitPoint);
    UserDataManager::StartWheelSpin(std::nullopt);
    // Copied before the restart so that a failure can show what the spins themselves had stored.
    const std::string wheel = Store->GetString("Wheel");
    const std::string progress = Store->GetString("PlayerProgress");
    // The new run knows only what was stored, so a prize kept just in memory would be missing from
    // the sums: 60 + 1 and 100 + 1, with nothing added by the third spin.
    Start();
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 3) << wheel;
    EXPECT_EQ(UserDataManager::HintPoints, 61) << progress;
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 101) << progress;
}

}  // namespace

namespace {

TEST_F(UserDataTest, StoredCountsAtTheEndOfTheIntRangeStopThereInsteadOfOverflowing) {
    Start();
    EncryptedPreferences::SetString(
        "PlayerProgress", "{\"HP\":2147483647,\"CamLvlNbHB\":\"1-1:2147483647,1-2:5,\",}");
    EncryptedPreferences::SetString("Ach", "{\"Ach-NbSh\":2147483647,}");
    // The records were written behind the manager's back after Start(), so they have to be read in
    // before the counters are raised.
    UserDataManager::GetPlayerProgression();
    UserDataManager::AddHintPoints(1);
    UserDataManager::IncrementNbLevelsShared();
    EXPECT_EQ(UserDataManager::HintPoints, 2147483647);
    EXPECT_EQ(UserDataManager::NbLevelsShared, 2147483647);
    // The two levels' counts, 2147483647 and 5, would overflow an int if simply added; the total
    // stops at the largest value.
    EXPECT_EQ(UserDataManager::NbHintsBoughtTotal(), 2147483647);
}

}  // namespace
