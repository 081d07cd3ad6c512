/*
 * Checks that the player's progress and settings survive saving, restarts, damage and odd values,
 * and that levels unlock and badges count as expected. Progress lives in static members of
 * UserDataManager and is stored as four texts through EncryptedPreferences, while settings are
 * plain values in the fixture's Store. A typical test calls Start to bind the managers to the
 * Store, plants a record or calls the manager, reads back through GetPlayerProgression or another
 * Start, and then compares. Because the managers and Config are static, several tests first reset
 * or change the values in memory, so that a match can only come from the Store.
 */
#include "userdata/UserDataManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "support/TempFolder.h"
#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::MakeChallengeLevel;
using quoxle_test::UserDataTest;

// The progress record of an untouched player: 60 hint points, 100 departure and 25 landing permit
// points, and empty lists. Two tests compare it character by character, so the member order and
// the comma before the closing brace matter, and a changed default must be changed here too.
constexpr const char* FRESH_PROGRESS =
    "{\"HP\":60,\"DepPP\":100,\"LanPP\":25,\"CamLvlSta\":\"\",\"CamLvlNbHB\":\"\",\"CamLvlNbM\":"
    "\"\","
    "\"ChaLvlB\":\"\",\"ChaLvlNbHB\":\"\",\"ChaLvlNbM\":\"\",\"ChaLvlR\":\"\",\"ChaLvlHR\":\"\",}";

// Stores a record as the game does, so it passes the integrity check.
void StoreRecord(const char* key, const std::string& text) {
    // Going through EncryptedPreferences matters: a progress text altered directly in Store is
    // discarded on reading, as the tampering test shows. Every caller runs Start first, and the
    // record reaches the manager only at the next GetPlayerProgression or Start.
    EncryptedPreferences::SetString(key, text);
}

// Matches a piece of the message, so tests need not repeat the whole text. Only warnings count:
// the same words logged as an error give false, as does an empty log.
bool HasWarningWith(const LogCapture& log, const std::string& part) {
    return std::any_of(log.Lines.begin(), log.Lines.end(), [&](const auto& line) {
        return line.first == LogLevelEnum::Warning && line.second.find(part) != std::string::npos;
    });
}

TEST_F(UserDataTest, FirstStartGivesTheNewPlayerDefaultsAndWritesTheLanguage) {
    // Has to be set before Start, which picks the language when none is stored and writes it to
    // Store.
    Environment.DeviceLanguage = "fr";
    Start();
    UserDataManager::UpdateWorldCampaignPoints();
    UserDataManager::UpdateCampaignLevelsLocking(*Worlds.CurrentWorld());

    EXPECT_EQ(UserDataManager::HintPoints, 60);
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 100);
    EXPECT_EQ(UserDataManager::LandingPermitPoints, 25);
    EXPECT_FALSE(UserDataManager::Player.has_value());
    EXPECT_FALSE(CurrentWorldLevel(1)->IsLocked);
    EXPECT_FALSE(CurrentWorldLevel(2)->IsLocked);
    // A new player has 5 campaign points. At 2 points a level, levels 1 and 2 take 4, and the 1
    // left over does not pay for level 3.
    EXPECT_TRUE(CurrentWorldLevel(3)->IsLocked);
    EXPECT_EQ(Store->GetString("Language"), "fr");
    EXPECT_EQ(Config::Language, "fr");
    EXPECT_EQ(Environment.CurrentLanguage, "fr");
    EXPECT_EQ(Environment.NbVolumeUpdates, 1);
}

TEST_F(UserDataTest, RecordsAfterResetAreTheDocumentedTexts) {
    Start();
    // Reset comes after Start so that the texts show the bare defaults. Start can move the last
    // used version to 351, for example, while the record expected here holds 0.
    UserDataManager::Reset();
    UserDataManager::SavePlayerProgression();

    EXPECT_EQ(Store->GetString("PlayerProgress"), FRESH_PROGRESS);
    EXPECT_EQ(Store->GetString("Stats"),
              "{\"Stats-NGP\":0,\"Stats-NGPSLU\":0,\"Stats-LVNU\":0,\"Stats-HRTV\":0,}");
    EXPECT_EQ(Store->GetString("Ach"),
              "{\"Ach-NbSh\":0,\"Ach-NbBl\":0,\"Ach-NbEr\":0,\"Ach-NbCW\":0,\"Ach-NbLC\":0,}");
    // Unlike the three other records, this one has no comma before the closing brace.
    EXPECT_EQ(Store->GetString("Wheel"), "{\"Wheel-LPD\":0,\"Wheel-NTT\":0}");
}

// The expected numbers follow from the calls below. Hint points go 60 - 1 - 1 + 1 = 59 for the two
// hints used and the one won, and departure points go 100 - 2 = 98 for the two challenge levels
// unlocked.
TEST_F(UserDataTest, RecordsAfterAGameKeepMemberOrderEntryOrderAndCommas) {
    Start();
    auto level1 = CurrentWorldLevel(1);
    // Level 1 of world 1 won with a medal in 4 moves, as the game rules store it.
    UserDataManager::GetCampaignLevelState(*level1);
    // Reading before writing creates the entries with their defaults first. The later setters must
    // replace them, so 1-1 appears once in each list.
    UserDataManager::GetCampaignLevelNbMoves(*level1);
    UserDataManager::SetCampaignLevelState(*level1, LevelStateEnum::Badged);
    UserDataManager::SetCampaignLevelNbMoves(*level1, 4);
    // A never played level read by the level selection page.
    UserDataManager::GetCampaignLevelState(*CurrentWorldLevel(2));
    // Merely reading a level adds it to the record: level 2 ends up as 1-2:0 in the states and
    // 1-2:-1 in the moves, although it was never played.
    UserDataManager::GetCampaignLevelNbMoves(*CurrentWorldLevel(2));
    UserDataManager::UseHint(*CurrentWorldLevel(2), LevelTypeEnum::Campaign);
    ChallengeLevel challenge = MakeChallengeLevel(40, 6);
    UserDataManager::UnlockChallengeLevel(MakeChallengeLevel(12));
    UserDataManager::UnlockChallengeLevel(challenge);
    UserDataManager::SetChallengeLevelNbMoves(challenge, -1);
    UserDataManager::UseHint(challenge, LevelTypeEnum::Challenge);
    UserDataManager::RateLevel(challenge, 3.5f);
    // The reward adds one hint point and also lists level 40 under ChaLvlHR.
    UserDataManager::ManageReward(GameReward(RewardTypeEnum::Hint, 1), challenge);
    UserDataManager::SavePlayerProgression();

    EXPECT_EQ(Store->GetString("PlayerProgress"),
              "{\"HP\":59,\"DepPP\":98,\"LanPP\":25,\"CamLvlSta\":\"1-1:3,1-2:0,\",\"CamLvlNbHB\":"
              "\"1-2:1,\","
              "\"CamLvlNbM\":\"1-1:4,1-2:-1,\",\"ChaLvlB\":\"12,40,\",\"ChaLvlNbHB\":\"40:1,\","
              "\"ChaLvlNbM\":\"40:-1,\","
              "\"ChaLvlR\":\"40,\",\"ChaLvlHR\":\"40,\",}");
}

TEST_F(UserDataTest, ARestartReadsEveryRecordBack) {
    Start();
    UserDataManager::SetCampaignLevelState(*CurrentWorldLevel(3), LevelStateEnum::Stared);
    UserDataManager::UnlockChallengeLevel(MakeChallengeLevel(7));
    UserDataManager::IncrementNbBlackholeFalls();
    UserDataManager::IncrementNbOfGamesPlayed();
    UserDataManager::SetWheelLastPlayDate();
    UserDataManager::IncrementWheelNbTriesToday();
    UserDataManager::Exit();
    std::string progress = Store->GetString("PlayerProgress");

    // Clears the static members, so that everything expected below must have been read from the
    // Store.
    UserDataManager::Reset();
    Start();
    EXPECT_EQ(UserDataManager::CampaignLevelState.Size(), 1u);
    EXPECT_EQ(UserDataManager::DeparturePermitPoints, 99);
    EXPECT_EQ(UserDataManager::ChallengeLevelsBought, std::vector<int>{7});
    EXPECT_EQ(UserDataManager::NbBlackholeFalls, 1);
    EXPECT_EQ(UserDataManager::NbOfGamesPlayed, 1);
    EXPECT_EQ(UserDataManager::WheelLastPlayDate, 40);
    EXPECT_EQ(UserDataManager::WheelNbTriesToday, 1);
    // A world starts from 5 points, and a starred level adds 1.
    EXPECT_EQ(UserDataManager::CampaignPoints, 6);
    UserDataManager::SavePlayerProgression();
    // Saving what was just read must give the same text again, which shows that loading neither
    // loses nor reorders anything.
    EXPECT_EQ(Store->GetString("PlayerProgress"), progress);
}

TEST_F(UserDataTest, CampaignStatesLoadSkippingMalformedEntriesAndCountOnlyInTheirWorld) {
    Start();
    // The entry x has no colon, so it is skipped with one warning, while the entries before and
    // after it still load.
    StoreRecord("PlayerProgress", "{\"CamLvlSta\":\"1-1:3,1-2:2,x,2-1:1,\",}");
    LogCapture log;
    UserDataManager::GetPlayerProgression();

    EXPECT_EQ(UserDataManager::CampaignLevelState.Size(), 3u);
    EXPECT_EQ(log.Count(LogLevelEnum::Warning), 1u);
    EXPECT_TRUE(log.Has(LogLevelEnum::Warning, "CampaignLevelState array length != 2"));
    // World 1 counts 5 to start with, 2 for the badge on 1-1 and 1 for the star on 1-2. The entry
    // 2-1 belongs to world 2, where a level that is merely resolved adds nothing, hence 5 further
    // down.
    EXPECT_EQ(UserDataManager::CampaignPoints, 5 + 3);
    Worlds.SetCurrentWorld(2);
    UserDataManager::UpdateWorldCampaignPoints();
    EXPECT_EQ(UserDataManager::CampaignPoints, 5);
}

TEST_F(UserDataTest, TamperedProgressIsDiscardedWhilePlainValuesSurvive) {
    Start();
    UserDataManager::SetPlayer(User("42"));
    UserDataManager::SetSoundVolume(0.5f);
    UserDataManager::AddHintPoints(100);
    std::string stored = Store->GetString("PlayerProgress");
    // Changes the hint points from 60 + 100 = 160 to 999 behind the back of EncryptedPreferences,
    // so the text no longer fits its integrity check.
    Store->SetString("PlayerProgress", stored.replace(stored.find("160"), 3, "999"));

    Start();
    // Memory still held 160 before this second Start, so 60 shows that a discarded record brings
    // back the defaults instead of leaving the old values in place.
    EXPECT_EQ(UserDataManager::HintPoints, 60);
    ASSERT_TRUE(UserDataManager::Player.has_value());
    EXPECT_EQ(UserDataManager::Player->ID, "42");
    EXPECT_EQ(UserDataManager::Player->DisplayName, "User42");
    EXPECT_EQ(Config::SoundVolume, 0.5f);
    UserDataManager::SavePlayerProgression();
    EXPECT_EQ(Store->GetString("PlayerProgress"), FRESH_PROGRESS);
}

TEST_F(UserDataTest, UnreadableRecordsAreLoggedAndKeepWhatWasReadBeforeTheFault) {
    struct Case {
        const char* text;
        int hintPoints;
        int landingPoints;
        size_t nbErrors;
    };
    // A bad member costs one error and does not stop the reading: LanPP is still read after the
    // faulty CamLvlSta, and HP after two faulty lists. A number that cannot be read becomes 0, not
    // the default 60. Valid JSON that is no object gives the defaults without an error.
    const Case cases[] = {
        {"not json", 60, 25, 1},
        {"[1,2]", 60, 25, 0},
        {"{\"HP\":7,\"CamLvlSta\":5,\"LanPP\":1,}", 7, 1, 1},  // a number where a text belongs
        {"{\"HP\":\"abc\",\"LanPP\":3,\"Other\":1,}", 0, 3, 1},
        {"{\"HP\":1e99,}", 0, 25, 1},
        {"{\"CamLvlNbM\":\"1-1:abc,\",\"ChaLvlB\":\"x,\",\"HP\":2,}", 2, 25, 2},
    };
    Start();
    for (const Case& c : cases) {
        StoreRecord("PlayerProgress", c.text);
        LogCapture log;
        // Starts from the defaults on each call, so no Reset is needed between cases: landing
        // points are 3 after the fourth case and 25 again after the fifth.
        UserDataManager::GetPlayerProgression();
        EXPECT_EQ(UserDataManager::HintPoints, c.hintPoints) << c.text;
        EXPECT_EQ(UserDataManager::LandingPermitPoints, c.landingPoints) << c.text;
        EXPECT_EQ(log.Count(LogLevelEnum::Error), c.nbErrors) << c.text;
    }
}

// Single counters are clamped into their range, while list entries with a bad value are dropped.
// Each of these logs one warning.
TEST_F(UserDataTest, OutOfRangeValuesWithValidDigestsAreSkippedOrClampedWithAWarning) {
    struct Case {
        const char* key;
        const char* text;
        size_t nbWarnings;
        std::function<void()> check;
    };
    // The 9 warnings of the first record are HP and DepPP, two states, one campaign hint count,
    // two campaign move counts, one challenge hint count and one challenge move count. For moves,
    // -1 is valid and marks a level without a score, but 0 is not.
    const Case cases[] = {
        {"PlayerProgress",
         "{\"HP\":-5,\"DepPP\":-1,\"LanPP\":3,\"CamLvlSta\":\"1-1:-1,1-2:99,1-3:3,\","
         "\"CamLvlNbHB\":\"1-1:-2,1-3:1,\",\"CamLvlNbM\":\"1-1:-7,1-2:0,1-3:4,1-4:-1,\","
         "\"ChaLvlNbHB\":\"5:-1,\",\"ChaLvlNbM\":\"5:-9,6:3,\",}",
         9,
         [] {
             EXPECT_EQ(UserDataManager::HintPoints, 0);
             EXPECT_EQ(UserDataManager::DeparturePermitPoints, 0);
             EXPECT_EQ(UserDataManager::LandingPermitPoints, 3);
             ASSERT_EQ(UserDataManager::CampaignLevelState.Size(), 1u);
             EXPECT_EQ(*UserDataManager::CampaignLevelState.Find("1-3"), LevelStateEnum::Badged);
             EXPECT_EQ(UserDataManager::CampaignLevelNbHintsBought.Size(), 1u);
             EXPECT_EQ(UserDataManager::CampaignLevelNbMoves.Size(), 2u);
             EXPECT_EQ(*UserDataManager::CampaignLevelNbMoves.Find("1-3"), 4);
             EXPECT_EQ(*UserDataManager::CampaignLevelNbMoves.Find("1-4"), -1);
             EXPECT_EQ(UserDataManager::ChallengeLevelNbHintsBought.Size(), 0u);
             EXPECT_EQ(UserDataManager::ChallengeLevelNbMoves.Size(), 1u);
             EXPECT_EQ(UserDataManager::CampaignPoints, 5 + 2);
         }},
        {"Stats", "{\"Stats-NGP\":-3,\"Stats-NGPSLU\":-1,\"Stats-LVNU\":-8,\"Stats-HRTV\":7,}", 4,
         [] {
             EXPECT_EQ(UserDataManager::NbOfGamesPlayed, 0);
             EXPECT_EQ(UserDataManager::NbOfGamesPlayedSinceLastUpdate, 0);
             EXPECT_FALSE(UserDataManager::HasRatedThisVersion);
         }},
        {"Ach", "{\"Ach-NbSh\":-1,\"Ach-NbBl\":-2,\"Ach-NbEr\":3,\"Ach-NbCW\":-4,\"Ach-NbLC\":-5,}",
         4,
         [] {
             EXPECT_EQ(UserDataManager::NbLevelsShared, 0);
             EXPECT_EQ(UserDataManager::NbVehicleErasedInEditor, 3);
             EXPECT_EQ(UserDataManager::NbLevelsCreated, 0);
         }},
        {"Wheel", "{\"Wheel-LPD\":-40,\"Wheel-NTT\":50}", 2,
         [] {
             EXPECT_EQ(UserDataManager::WheelLastPlayDate, 0);
             EXPECT_EQ(UserDataManager::WheelNbTriesToday, Config::WHEEL_MAX_NB_TRIES_PER_DAY);
             EXPECT_FALSE(UserDataManager::CanTryWheelAgain());
         }},
    };
    for (const Case& c : cases) {
        // The warnings are counted over all four records, so the other three must be free of
        // faults. The save at the end of each pass sees to that for the next one.
        Start();
        StoreRecord(c.key, c.text);
        LogCapture log;
        UserDataManager::GetPlayerProgression();
        EXPECT_EQ(log.Count(LogLevelEnum::Warning), c.nbWarnings) << c.text;
        EXPECT_TRUE(HasWarningWith(log, "out of range")) << c.text;
        c.check();
        // What was kept writes back a record that reads without a warning.
        UserDataManager::SavePlayerProgression();
        // A new capture counts only what is logged from here on, so the warnings of the first read
        // do not show up in it.
        LogCapture again;
        UserDataManager::GetPlayerProgression();
        EXPECT_EQ(again.Count(LogLevelEnum::Warning), 0u) << c.text;
    }
}

TEST_F(UserDataTest, OddKeysInAStoredRecordStillWriteARecordThatReadsBack) {
    Start();
    // Once the C++ and JSON escapes are undone, the key is a, a double quote, b and a backslash,
    // with state 2. Saving has to escape the quote and the backslash again, or the second read
    // below would not find the key.
    StoreRecord("PlayerProgress", "{\"CamLvlSta\":\"a\\\"b\\\\:2,\",}");
    UserDataManager::GetPlayerProgression();
    UserDataManager::SavePlayerProgression();
    UserDataManager::GetPlayerProgression();
    ASSERT_NE(UserDataManager::CampaignLevelState.Find("a\"b\\"), nullptr);
    EXPECT_EQ(*UserDataManager::CampaignLevelState.Find("a\"b\\"), LevelStateEnum::Stared);
}

TEST_F(UserDataTest, StatsVersionCheckAndRatingReminderOnAppleDevices) {
    struct Case {
        DevicePlatformEnum platform;
        int lastVersion;
        bool expectedHasRated;
        int expectedSinceUpdate;
    };
    // The running version is 351. A record from 350 sets the games since the update back to 0 on
    // both platforms, but clears the rating mark only on the iPhone. A record from 351 keeps both
    // values.
    const Case cases[] = {
        {DevicePlatformEnum::Desktop, 350, true, 0},
        {DevicePlatformEnum::IPhone, 350, false, 0},
        {DevicePlatformEnum::IPhone, 351, true, 4},
    };
    for (const Case& c : cases) {
        Environment.DevicePlatform = c.platform;
        Start();
        StoreRecord("Stats", "{\"Stats-NGP\":9,\"Stats-NGPSLU\":4,\"Stats-LVNU\":" +
                                 std::to_string(c.lastVersion) + ",\"Stats-HRTV\":1,}");
        // The first Start only makes it possible to store the record; this one reads it and
        // compares the versions.
        Start();
        EXPECT_EQ(UserDataManager::NbOfGamesPlayed, 9);
        EXPECT_EQ(UserDataManager::LastVersionNbUsed, 351);
        EXPECT_EQ(UserDataManager::NbOfGamesPlayedSinceLastUpdate, c.expectedSinceUpdate);
        EXPECT_EQ(UserDataManager::HasRatedThisVersion, c.expectedHasRated);
    }
}

TEST_F(UserDataTest, UnlockingWalkSpendsPointsInListOrder) {
    struct Case {
        std::vector<LevelStateEnum> grades;  // of levels 1, 2, ...
        int nbUnlocked;
        int pointsLeft;
    };
    // A world starts with 5 points, plus 2 for a badge and 1 for a star, and each unlocked level
    // takes 2, the first two included. One badge gives 7, which pays for 3 levels and leaves 1; a
    // badge and a star give 8, which pays for 4 and leaves 0.
    const Case cases[] = {
        {{}, 2, 1},
        {{LevelStateEnum::Badged}, 3, 1},
        {{LevelStateEnum::Badged, LevelStateEnum::Stared}, 4, 0},
        {{LevelStateEnum::Resolved, LevelStateEnum::Resolved}, 2, 1},
    };
    Start();
    for (const Case& c : cases) {
        UserDataManager::Reset();
        Worlds.SetCurrentWorld(1);
        for (size_t i = 0; i < c.grades.size(); ++i) {
            UserDataManager::SetCampaignLevelState(*CurrentWorldLevel(static_cast<int>(i) + 1),
                                                   c.grades[i]);
        }
        // The points must be counted again before each walk, because the walk spends them from
        // CampaignPoints.
        UserDataManager::UpdateWorldCampaignPoints();
        UserDataManager::UpdateCampaignLevelsLocking(*Worlds.CurrentWorld());
        int nbUnlocked = 0;
        for (const auto& level : Worlds.CurrentWorld()->CampaignLevels) {
            nbUnlocked += level->IsLocked ? 0 : 1;
        }
        EXPECT_EQ(nbUnlocked, c.nbUnlocked) << c.grades.size();
        EXPECT_EQ(UserDataManager::CampaignPoints, c.pointsLeft) << c.grades.size();
    }
}

TEST_F(UserDataTest,
       UnlockingWalkGivesTutorialsAndTheFirstTwoLevelsFreeAndStopsAtTheFirstLockedLevel) {
    Start();
    World& world = *Worlds.CurrentWorld();
    world.CampaignLevels[3]->IsTutorial = true;  // level 4
    // One point is less than the price of a level, so levels 1 and 2 can only open because they
    // are free.
    UserDataManager::CampaignPoints = 1;
    UserDataManager::UpdateCampaignLevelsLocking(world);
    EXPECT_FALSE(world.CampaignLevels[0]->IsLocked);
    EXPECT_FALSE(world.CampaignLevels[1]->IsLocked);
    EXPECT_TRUE(world.CampaignLevels[2]->IsLocked);
    EXPECT_TRUE(world.CampaignLevels[3]->IsLocked);  // the walk stopped at level 3

    // World 4 is not unlocked: points are never spent there.
    Worlds.SetCurrentWorld(4);
    UserDataManager::CampaignPoints = 50;
    UserDataManager::UpdateCampaignLevelsLocking(*Worlds.CurrentWorld());
    EXPECT_FALSE(Worlds.CurrentWorld()->CampaignLevels[1]->IsLocked);
    EXPECT_TRUE(Worlds.CurrentWorld()->CampaignLevels[2]->IsLocked);
    EXPECT_EQ(UserDataManager::CampaignPoints, 50);
}

TEST_F(UserDataTest, BadgeCountsPerWorldAndOverall) {
    Start();
    // World 31 guards the key matching: 31-1 starts with the digit 3 and contains the text 1-, yet
    // it must count for neither world 3 nor world 1. It does count in the total of 5, while the
    // star on 1-3 does not.
    StoreRecord("PlayerProgress", "{\"CamLvlSta\":\"1-1:3,1-2:3,1-3:2,2-1:3,3-5:3,31-1:3,\",}");
    UserDataManager::GetPlayerProgression();
    EXPECT_EQ(UserDataManager::NbCampaignBadges(), 2);
    EXPECT_EQ(UserDataManager::NbCampaignBadgesForWorld(2), 1);
    EXPECT_EQ(UserDataManager::NbCampaignBadgesForWorld(3), 1);
    EXPECT_EQ(UserDataManager::TotalNbCampaignBadges(), 5);
    EXPECT_EQ(UserDataManager::MaxNbCampaignBadges(), 30);
    EXPECT_EQ(UserDataManager::MaxNbCampaignBadgesForWorld(4), 0);
}

TEST_F(UserDataTest, BestScoresAndAlreadyPlayed) {
    Start();
    auto level = CurrentWorldLevel(5);
    ChallengeLevel challenge = MakeChallengeLevel(77);
    EXPECT_FALSE(UserDataManager::HasAlreadyPlayedLevel(*level));
    EXPECT_FALSE(UserDataManager::HasAlreadyPlayedLevel(challenge));
    // Asking whether a level was played adds an entry of -1, so the presence of an entry does not
    // mean that the level was played.
    EXPECT_EQ(*UserDataManager::CampaignLevelNbMoves.Find("1-5"), -1);
    EXPECT_EQ(*UserDataManager::ChallengeLevelNbMoves.Find(77), -1);
    UserDataManager::SetCampaignLevelNbMoves(*level, 9);
    UserDataManager::SetChallengeLevelNbMoves(challenge, 3);
    EXPECT_TRUE(UserDataManager::HasAlreadyPlayedLevel(*level));
    EXPECT_TRUE(UserDataManager::HasAlreadyPlayedLevel(challenge));
    // Keys follow the current world, not the level's own.
    Worlds.SetCurrentWorld(2);
    EXPECT_EQ(UserDataManager::GetCampaignLevelNbMoves(*level), -1);
}

TEST_F(UserDataTest, RatingTwiceSendsOneRequestAndSavesEachTime) {
    Start();
    ChallengeLevel level = MakeChallengeLevel(40);
    UserDataManager::RateLevel(level, 3.5f);
    // Blanks the stored record, so that the rating found in it at the end can only have been
    // written by the second call.
    Store->SetString("PlayerProgress", "");
    UserDataManager::RateLevel(level, 5.0f);

    ASSERT_EQ(Requests.Ratings.size(), 1u);
    // The first rating stands: the second call, with 5.0, sends nothing.
    EXPECT_EQ(Requests.Ratings[0], std::make_pair(40, 3.5f));
    EXPECT_EQ(Requests.NbClears, 1);
    EXPECT_TRUE(UserDataManager::HasRatedChallengeLevel(level));
    EXPECT_NE(Store->GetString("PlayerProgress").find("\"ChaLvlR\":\"40,\""), std::string::npos);
}

TEST_F(UserDataTest, SettingsAreStoredPlainAndReadBackWithinTheirRanges) {
    Start();
    UserDataManager::SetMusicVolume(0.2f);
    UserDataManager::SetColorblindMode(true);
    UserDataManager::SetLanguage("fr");
    EXPECT_EQ(Store->GetFloat("MusicVolume"), 0.2f);
    EXPECT_EQ(Store->GetInt("ColorblindMode"), 1);

    // Moves the values in memory away from the stored ones, so that the next Start has to bring
    // them back from the Store.
    Config::MusicVolume = 0.3f;
    Config::ColorblindMode = false;
    Config::Language = "en";
    Start();
    EXPECT_EQ(Config::MusicVolume, 0.2f);
    EXPECT_TRUE(Config::ColorblindMode);
    EXPECT_EQ(Config::Language, "fr");
    EXPECT_EQ(Environment.CurrentLanguage, "fr");

    // Volumes outside 0 to 1 are pulled to the nearer end: 40 becomes 1 and -3 becomes 0.
    Store->SetFloat("SoundVolume", 40.0f);
    Store->SetFloat("MusicVolume", -3.0f);
    Store->SetString("Language", "");
    Start();
    EXPECT_EQ(Config::SoundVolume, 1.0f);
    EXPECT_EQ(Config::MusicVolume, 0.0f);
    EXPECT_EQ(Config::Language, "en");

    // A language the game has no texts for would show raw keys everywhere.
    Store->SetString("Language", "de");
    // A number other than 0 or 1 turns the mode off, even though the previous Start had read it as
    // on.
    Store->SetInt("ColorblindMode", 5);
    LogCapture log;
    Start();
    EXPECT_EQ(Config::Language, "en");
    EXPECT_EQ(Environment.CurrentLanguage, "en");
    EXPECT_FALSE(Config::ColorblindMode);
    EXPECT_TRUE(HasWarningWith(log, "Language \"de\""));
}

TEST_F(UserDataTest, TheGameServiceNameReplacesTheDisplayName) {
    // Must come before Start, which hands the game service pointer to the manager as it is at that
    // moment.
    SignIn(engine::GameServiceSettings{false, "Zoe"});
    Start();
    UserDataManager::SetPlayer(User("42"));
    EXPECT_EQ(UserDataManager::Player->DisplayName, "Zoe");
    EXPECT_EQ(Store->GetString("PlayerDisplayName"), "Zoe");

    // A stored name that differs from the service's is replaced at the next Start, both in memory
    // and in the Store.
    Store->SetString("PlayerDisplayName", "Old name");
    Start();
    EXPECT_EQ(UserDataManager::Player->DisplayName, "Zoe");
    EXPECT_EQ(Store->GetString("PlayerDisplayName"), "Zoe");
}

// Settings written by hand or by another tool may come as any SQLite type: numbers are read
// whatever their type, and a value that is no number keeps the setting's default, with a warning.
TEST_F(UserDataTest, SettingsReadNumbersOfAnySqliteTypeAndKeepTheirDefaultForTheRest) {
    struct Case {
        const char* sound;       // SQL literal stored as "SoundVolume"
        const char* colorblind;  // SQL literal stored as "ColorblindMode"
        float soundVolume;
        bool colorblindMode;
        size_t nbWarnings;
    };
    // NULL, a blob or text that is no number keeps the value set before Start, 0.7 or true. The 2
    // in the last case is a number but out of range, so it gives false instead of keeping true.
    const Case cases[] = {
        {"1", "'1'", 1.0f, true, 0},       {"'0.5'", "1.0", 0.5f, true, 0},
        {"0", "0", 0.0f, false, 0},        {"NULL", "NULL", 0.7f, true, 2},
        {"'loud'", "'on'", 0.7f, true, 2}, {"x'00'", "2", 0.7f, false, 2},
    };
    quoxle_test::TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        const auto file = folder.Path() / ("settings-" + std::to_string(n++) + ".sqlite");
        // Opening the store once creates the preferences table that the INSERT below needs, and
        // the reset closes it again before SQLite opens the file directly. Each case has its own
        // file, so no rows carry over.
        engine::PreferenceStore::OpenFile(file).reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The literals go into the statement unquoted, so each value reaches SQLite with the type
        // under test.
        const std::string sql = std::string("INSERT INTO preferences VALUES ('SoundVolume', ") +
                                c.sound + "), ('ColorblindMode', " + c.colorblind + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);

        Store = engine::PreferenceStore::OpenFile(file);
        // These stand for the defaults. 0.7 and true differ from what a failed read taken as zero
        // would give, so a kept default can be told apart.
        Config::SoundVolume = 0.7f;
        Config::ColorblindMode = true;
        LogCapture log;
        Start();
        EXPECT_EQ(Config::SoundVolume, c.soundVolume) << c.sound;
        EXPECT_EQ(Config::ColorblindMode, c.colorblindMode) << c.colorblind;
        EXPECT_EQ(log.Count(LogLevelEnum::Warning), c.nbWarnings) << c.sound << " " << c.colorblind;
        // Start gave the managers a plain pointer to this store, so EncryptedPreferences lets go
        // of it before the store is destroyed.
        EncryptedPreferences::Exit();
        Store.reset();
    }
    // Gives the fixture an open store again and sets the static settings back, since they would
    // otherwise carry over into later tests.
    Store = engine::PreferenceStore::OpenInMemory();
    Config::SoundVolume = 1.0f;
    Config::ColorblindMode = false;
}

}  // namespace
