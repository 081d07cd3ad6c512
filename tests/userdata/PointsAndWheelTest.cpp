/*
 * Checks how hint, departure permit and landing permit points are spent and earned, how wheel
 * spins are counted per day, and how counts behave at the end of the int range. Start hands the
 * fixture's store, worlds and recording services to the static UserDataManager, so it comes first
 * in each test. The tests then drive the manager and compare its fields with the record text it
 * leaves in Store. A new player begins with 60 hint, 100 departure and 25 landing points, which
 * the expected numbers build on.
 */
#include "userdata/UserDataFixture.h"

#include "model/ModelError.h"

namespace {

using quoxle_test::MakeChallengeLevel;
using quoxle_test::UserDataTest;

TEST_F(UserDataTest, HintsRevealUpToTheSolutionLengthAndNeverTakePointsBelowZero) {
    Start();
    ChallengeLevel challenge = MakeChallengeLevel(8, 3);
    std::vector<int> counts;
    // The fourth hint still costs a point, so 60 - 4 = 56, but the count stays at 3, the number of
    // moves in the solution.
    for (int i = 0; i < 4; ++i) {
        UserDataManager::UseHint(challenge, LevelTypeEnum::Challenge);
        counts.push_back(
            UserDataManager::NbHintBoughtForLevel(challenge, LevelTypeEnum::Challenge));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(UserDataManager::HintPoints, 56);

    auto campaign = CurrentWorldLevel(1);
    UserDataManager::HintPoints = 0;
    EXPECT_FALSE(UserDataManager::HasEnoughHintPoint());
    // With no points left the hint is still counted for the level, and the balance stays at 0.
    UserDataManager::UseHint(*campaign, LevelTypeEnum::Campaign);
    EXPECT_EQ(UserDataManager::HintPoints, 0);
    EXPECT_EQ(UserDataManager::NbHintBoughtForLevel(*campaign, LevelTypeEnum::Campaign), 1);
    EXPECT_EQ(UserDataManager::NbHintBoughtForLevel(*CurrentWorldLevel(2), LevelTypeEnum::Campaign),
              0);
    // Three hints for the challenge level plus one for the campaign level.
    EXPECT_EQ(UserDataManager::NbHintsBoughtTotal(), 4);
    // A level type the manager does not handle raises ModelError instead of being counted as one
    // of the two kinds.
    EXPECT_THROW(UserDataManager::NbHintBoughtForLevel(*campaign, static_cast<LevelTypeEnum>(5)),
                 ModelError);
}

TEST_F(UserDataTest, UnlockingAChallengeTwiceSpendsTwoTicketsButDownloadsAndListsItOnce) {
    Start();
    ChallengeLevel challenge = MakeChallengeLevel(12);
    UserDataManager::UnlockChallengeLevel(challenge);
    UserDataManager::UnlockChallengeLevel(challenge);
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
    // The balances become 100 + 1, 25 + 2 and 60 + 3. Two rewards for the same challenge leave one
    // entry, and the campaign level with the same number 30 adds no second one.
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::DeparturePermitPoint, 1), challenge);
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::LandingPermitPoint, 2), challenge);
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::Hint, 3), *CurrentWorldLevel(30));
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 101);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 27);
    EXPECT_EQ(UserDataManager::HintPoints, 63);
    EXPECT_EQ(UserDataManager::ChallengeLevelsHadReward, std::vector<int>{30});
    EXPECT_TRUE(UserDataManager::HadRewardForChallengeLevel(challenge));
    EXPECT_THROW(
        UserDataManager::ManageReward(GameReward(static_cast<RewardTypeEnum>(9), 1), challenge),
        ModelError);

    // Every change of points is stored at once.
    EXPECT_NE(Store->GetString("PlayerProgress").find("\"HP\":63,\"DepPP\":101,\"LanPP\":27,"),
              std::string::npos);
}

TEST_F(UserDataTest, WheelCountsSpinsPerDayOfTheYear) {
    Start();
    // Moves the recorded day to Today, which is 40 in the fixture, so the wheel counts as played
    // today before the first spin.
    UserDataManager::CheckWheelData();
    EXPECT_TRUE(UserDataManager::HasPlayedWheelToday());
    // CanTryWheelAgain is asked before each spin: the tenth is still allowed and the eleventh is
    // refused.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(UserDataManager::CanTryWheelAgain());
        UserDataManager::IncrementWheelNbTriesToday();
    }
    EXPECT_FALSE(UserDataManager::CanTryWheelAgain());
    EXPECT_EQ(Store->GetString("Wheel"), "{\"Wheel-LPD\":40,\"Wheel-NTT\":10}");

    // The fixture passes the day as a function that reads Today on each call, so the day changes
    // here without a restart.
    Today = 41;
    EXPECT_FALSE(UserDataManager::HasPlayedWheelToday());
    UserDataManager::CheckWheelData();
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 0);
    EXPECT_TRUE(UserDataManager::CanTryWheelAgain());
    // Not saved until the next spin.
    EXPECT_EQ(Store->GetString("Wheel"), "{\"Wheel-LPD\":40,\"Wheel-NTT\":10}");

    // Day 41 of the next year counts as the same day: only the day of the year is kept.
    UserDataManager::IncrementWheelNbTriesToday();
    // The restart reads back day 41 and one spin. CheckWheelData finds the same day and therefore
    // keeps the count.
    Start();
    UserDataManager::CheckWheelData();
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 1);
}

}  // namespace

namespace {

TEST_F(UserDataTest, StoredCountsAtTheEndOfTheIntRangeStopThereInsteadOfOverflowing) {
    Start();
    // HP is already the largest int, and the two hint counts would add up to more than an int can
    // hold. Signed overflow is undefined in C++, so each sum has to stop at the maximum.
    EncryptedPreferences::SetString(
        "PlayerProgress", "{\"HP\":2147483647,\"CamLvlNbHB\":\"1-1:2147483647,1-2:5,\",}");
    EncryptedPreferences::SetString("Ach", "{\"Ach-NbSh\":2147483647,}");
    // The records were written behind the manager's back, so it has to load them again before its
    // fields show them.
    UserDataManager::GetPlayerProgression();
    UserDataManager::AddHintPoints(1);
    UserDataManager::IncrementNbLevelsShared();
    EXPECT_EQ(UserDataManager::HintPoints, 2147483647);
    EXPECT_EQ(UserDataManager::NbLevelsShared, 2147483647);
    EXPECT_EQ(UserDataManager::NbHintsBoughtTotal(), 2147483647);
}

}  // namespace
