/*
 * Checks that stored player data leads to the right achievements being reported to the game
 * service, and to no others. Tests put counters or level states into UserDataManager, run the
 * matching check in AchievementsManager, and then ask the service which achievements stand at 100
 * percent. Reporting needs a successful sign-in, which also catches up on some of what was earned
 * before. The rest covers the refused sign-in, the identifiers per platform, and the written list,
 * including one made from a file saved by an earlier run.
 */
#include "userdata/AchievementsManager.h"

#include <set>
#include <sstream>

#include "support/TempFolder.h"
#include "userdata/AchievementsListCommand.h"
#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::MakeChallengeLevel;
using quoxle_test::UserDataTest;

// Walks the enum in order, so the result is sorted by enum value and expected lists must be
// written in that same order to compare equal.
std::vector<AchievementEnum> Reported(engine::GameService& service) {
    std::vector<AchievementEnum> reported;
    for (int i = 0; i < NB_ACHIEVEMENTS; ++i) {
        // Progress is looked up by name. Partly progressed achievements, such as one at 50, are
        // left out.
        if (service.Progress(AchievementName(static_cast<AchievementEnum>(i))) >= 100.0) {
            reported.push_back(static_cast<AchievementEnum>(i));
        }
    }
    return reported;
}

class AchievementsTest : public UserDataTest {
protected:
    // Reads through Service, so it may only be called once the fixture has one.
    std::vector<AchievementEnum> ReportedSoFar() { return Reported(*Service); }
};

TEST_F(AchievementsTest, TieredChecksReportEveryReachedTierAndNoMore) {
    using A = AchievementEnum;
    // The reach functions capture nothing: they act on the static user data, which is why the loop
    // below has to set everything up again for each case.
    struct Case {
        const char* name;
        std::function<void()> reach;
        std::vector<AchievementEnum> expected;
    };
    const std::vector<Case> cases = {
        {"25 falls",
         [] {
             // The check runs after every fall, as single steps, so the tiers are passed one after
             // another and must all be there at the end.
             for (int i = 0; i < 25; ++i) {
                 UserDataManager::IncrementNbBlackholeFalls();
                 AchievementsManager::CheckForBlackholeFallsAchievements();
             }
         },
         {A::NoviceFaller, A::ExpertFaller, A::MasterFaller}},
        {"29 shares",
         [] {
             // The counter is set in one jump, so a single check has to report the lower tier as
             // well as the one reached last.
             UserDataManager::NbLevelsShared = 29;
             AchievementsManager::CheckForBraggerAchievements();
         },
         {A::NoviceBragger, A::ExpertBragger}},
        {"12 challenges won",
         [] {
             UserDataManager::NbChallengesWon = 12;
             AchievementsManager::CheckForChallengesWonAchievements();
         },
         {A::NoviceChallenger, A::ExpertChallenger}},
        {"30 levels created",
         [] {
             UserDataManager::NbLevelsCreated = 30;
             AchievementsManager::CheckForBuilderAchievements();
         },
         {A::NoviceBuilder, A::ExpertBuilder, A::MasterBuilder}},
        {"9 erased, 9 restarts",
         [] {
             // One short of the 10 used in the next case; together the two pin the threshold for
             // erasing and for restarting.
             UserDataManager::NbVehicleErasedInEditor = 9;
             UserDataManager::StateCurrentLevelNbRestarts = 9;
             AchievementsManager::CheckForEraserAchievement();
             AchievementsManager::CheckForTriesAchievements();
         },
         {}},
        {"10 erased, 10 restarts",
         [] {
             UserDataManager::NbVehicleErasedInEditor = 10;
             UserDataManager::StateCurrentLevelNbRestarts = 10;
             AchievementsManager::CheckForEraserAchievement();
             AchievementsManager::CheckForTriesAchievements();
         },
         {A::Tenacious, A::Eraser}},
        {"10 hints",
         [] {
             // Hints from campaign and challenge levels are added up: 4 + 6 = 10 reaches the
             // second tier, which neither part shows alone.
             UserDataManager::CampaignLevelNbHintsBought.Set("1-1", 4);
             UserDataManager::ChallengeLevelNbHintsBought.Set(3, 6);
             AchievementsManager::CheckForHintsAchievements();
         },
         {A::NoviceLightSeeker, A::ExpertLightSeeker}},
        {"a challenge level unlocked",
         [] { UserDataManager::UnlockChallengeLevel(MakeChallengeLevel(5)); },
         {A::NoviceChallengesTaker}},
        {"a rating",
         [] {
             UserDataManager::RateLevel(MakeChallengeLevel(5), 4);
             AchievementsManager::CheckForRatingAchievements();
         },
         {A::Critic}},
        {"4 medals",
         [] {
             UserDataManager::CampaignLevelState.Set("1-1", LevelStateEnum::Badged);
             UserDataManager::CampaignLevelState.Set("2-1", LevelStateEnum::Badged);
             UserDataManager::CampaignLevelState.Set("3-1", LevelStateEnum::Badged);
             UserDataManager::CampaignLevelState.Set("3-2", LevelStateEnum::Badged);
             // A starred level is not a medal, so the count stays at 4 and no tier is reached.
             UserDataManager::CampaignLevelState.Set("3-3", LevelStateEnum::Stared);
             AchievementsManager::CheckForBadgesAchievements();
         },
         {}},
        {"15 medals over the worlds",
         [] {
             // n % 3 + 1 spreads the medals over worlds 1 to 3, five in each: n = 1 gives "2-1", n
             // = 15 gives "1-15". The tiers therefore have to count across worlds.
             for (int n = 1; n <= 15; ++n) {
                 UserDataManager::CampaignLevelState.Set(
                     std::to_string(n % 3 + 1) + "-" + std::to_string(n), LevelStateEnum::Badged);
             }
             AchievementsManager::CheckForBadgesAchievements();
         },
         {A::NoviceBadger, A::ExpertBadger}},
    };
    for (const Case& c : cases) {
        // Progress lives in the preference store, so each case gets an empty one or it would see
        // the achievements of the case before. A game service works on a store, so it is dropped,
        // and the pointer to it cleared, before the store is replaced.
        Service.reset();
        GameServicePointer = nullptr;
        Store = engine::PreferenceStore::OpenInMemory();
        Start();
        SignIn();
        c.reach();
        EXPECT_EQ(ReportedSoFar(), c.expected) << c.name;
    }
}

TEST_F(AchievementsTest, WorldTiersCountTwentyFourLevelsOfTheirWorld) {
    SignIn();
    Start();
    Worlds.SetCurrentWorld(2);
    for (int n = 1; n <= 24; ++n) {
        // Levels 1 to 23 get a medal and level 24 is only resolved. That makes 24 completed
        // levels, enough for the visitor tier, but 23 medals, one short of the master tier.
        UserDataManager::SetCampaignLevelState(
            *CurrentWorldLevel(n), n == 24 ? LevelStateEnum::Resolved : LevelStateEnum::Badged);
    }
    // Medals elsewhere do not count for Luna.
    UserDataManager::CampaignLevelState.Set("1-25", LevelStateEnum::Badged);
    AchievementsManager::CheckForWorldsCompletionAchievements();
    EXPECT_EQ(ReportedSoFar(), std::vector<AchievementEnum>{AchievementEnum::LunaVisitor});

    // The 24th medal of this world. It comes from level 25, so the master tier asks for a number
    // of medals and not for particular levels.
    UserDataManager::SetCampaignLevelState(*CurrentWorldLevel(25), LevelStateEnum::Badged);
    AchievementsManager::CheckForWorldsCompletionAchievements();
    EXPECT_TRUE(IsReported(AchievementEnum::LunaMaster));
    EXPECT_FALSE(IsReported(AchievementEnum::TerraVisitor));

    LogCapture log;
    // An unknown world id ends in a warning in the log.
    AchievementsManager::CheckForSingleWorldCompletion(4);
    EXPECT_TRUE(log.Has(LogLevelEnum::Warning, "CheckForWorldCompletion, unknown worldId 4"));
}

TEST_F(AchievementsTest, SignInReportsWhatWasEarnedWhileSignedOut) {
    Start();
    // Ten bought levels reach two tiers at once, and both must be reported by the sign-in alone,
    // as no check is called here.
    UserDataManager::ChallengeLevelsBought = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    UserDataManager::ChallengeLevelsRated = {4};
    // Falls are not part of what sign-in catches up on: 30 would be enough for the three faller
    // tiers, yet none is in the expected list.
    UserDataManager::NbBlackholeFalls = 30;
    SignIn(engine::GameServiceSettings{false, "Zoe"});
    EXPECT_TRUE(AchievementsManager::IsActivated);
    EXPECT_EQ(ReportedSoFar(), (std::vector<AchievementEnum>{
                                   AchievementEnum::Critic, AchievementEnum::NoviceChallengesTaker,
                                   AchievementEnum::ExpertChallengesTaker}));
}

TEST_F(AchievementsTest, NothingIsReportedOrRecordedWithoutSignIn) {
    LogCapture log;
    // With true as the first setting the service refuses the sign-in; the test above passes false
    // and gets in.
    SignIn(engine::GameServiceSettings{true, "Zoe"});
    Start();
    UserDataManager::NbBlackholeFalls = 30;
    AchievementsManager::CheckForBlackholeFallsAchievements();
    // Tried both ways, through a check and by completing directly, since neither may get past the
    // missing sign-in.
    AchievementsManager::CompleteAchievement(AchievementEnum::Dead);
    EXPECT_FALSE(AchievementsManager::IsActivated);
    EXPECT_TRUE(ReportedSoFar().empty());
    // Nothing may be written to the store either, or the progress would turn up in a later run.
    EXPECT_FALSE(
        Store->HasKey(std::string(engine::GameService::PROGRESS_KEY_PREFIX) + "NoviceFaller"));
    // Only the refused sign-in leaves a trace.
    EXPECT_EQ(log.Lines, (std::vector<std::pair<LogLevelEnum, std::string>>{
                             {LogLevelEnum::Warning,
                              "Authentication failed: sign-in refused by the game service"}}));
}

TEST_F(AchievementsTest, ReportsAreLoggedAndAPlatformWithoutIdentifiersTakesTheErrorPath) {
    // The flag is global, so it is remembered here and put back at the end. The checks are EXPECT
    // and not ASSERT, so a failed one does not skip that last step.
    bool wasDebugLogging = DebugHelper::IsDebugLogging();
    DebugHelper::SetDebugLogging(true);
    {
        // The inner scope ends this capture before the next one is made for the second half.
        LogCapture log;
        SignIn();
        AchievementsManager::CompleteAchievement(AchievementEnum::Dead);
        EXPECT_TRUE(
            log.Has(LogLevelEnum::Info, "Successfully reported achievement Dead progress to 100%"));
    }
    LogCapture log;
    // Windows has no identifiers, so the lookup gives an empty string. That is logged as an error,
    // and then the report fails with nothing after "achievement ID :".
    SignIn({}, DevicePlatformEnum::Windows);
    AchievementsManager::CompleteAchievement(AchievementEnum::Critic);
    EXPECT_TRUE(log.Has(LogLevelEnum::Error, "unknown achievement ID for achievement Critic"));
    EXPECT_TRUE(
        log.Has(LogLevelEnum::Warning,
                "Failed to report achievement Critic (achievement ID : ), progress to 100%"));
    EXPECT_EQ(AchievementsManager::GetAchievementID(AchievementEnum::Critic), "");
    DebugHelper::SetDebugLogging(wasDebugLogging);
}

TEST_F(AchievementsTest, EveryPlatformMapsAllAchievementsToDistinctIdentifiers) {
    AchievementIdentifiers identifiers;
    for (DevicePlatformEnum platform : {DevicePlatformEnum::Android, DevicePlatformEnum::IPhone,
                                        DevicePlatformEnum::MacOS, DevicePlatformEnum::Desktop}) {
        std::set<std::string> ids;
        for (int i = 0; i < NB_ACHIEVEMENTS; ++i) {
            const std::string& id = identifiers.For(platform, static_cast<AchievementEnum>(i));
            // The set drops duplicates, so two achievements sharing an identifier would leave it
            // smaller than NB_ACHIEVEMENTS.
            ids.insert(id);
            if (platform == DevicePlatformEnum::Android) {
                EXPECT_EQ(id.size(), 18u) << id;
            } else if (platform != DevicePlatformEnum::Desktop) {
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test.
                EXPECT_EQ(id.rfind("grp.", 0), 0u) << id;
            }
        }
        EXPECT_EQ(ids.size(), static_cast<size_t>(NB_ACHIEVEMENTS));
    }
    EXPECT_EQ(AchievementName(AchievementEnum::ZygmaVisitor), "ZygmaVisitor");
    EXPECT_EQ(AchievementName(AchievementEnum::MasterBadger), "MasterBadger");
}

TEST_F(AchievementsTest, TheListShowsProgressHeldByTheService) {
    SignIn();
    AchievementsManager::CompleteAchievement(AchievementEnum::Dead);
    // Three states are told apart in the list: complete gets a cross, partial shows its
    // percentage, and untouched shows neither. Only complete ones count in the total, hence 1 of
    // 34.
    AchievementsManager::ProgressAchievement(AchievementEnum::Critic, 50);
    std::ostringstream list;
    AchievementsManager::WriteAchievementsList(list);
    EXPECT_NE(list.str().find("[x] Dead\n"), std::string::npos);
    EXPECT_NE(list.str().find("[ ] Critic (50%)\n"), std::string::npos);
    EXPECT_NE(list.str().find("[ ] Curious\n"), std::string::npos);
    EXPECT_NE(list.str().find("1 of 34 achievements complete"), std::string::npos);
}

TEST_F(AchievementsTest, TheListCommandShowsWhatAnEarlierRunReported) {
    quoxle_test::TempFolder folder;
    {
        // The block closes the first run before the command opens the same folder. The service
        // uses the store and so is declared after it, to be destroyed first.
        auto store =
            engine::PreferenceStore::OpenFile(folder.Path() / engine::PreferenceStore::FILE_NAME);
        engine::GameService service(*store, {});
        AchievementsManager::Init(&service, DevicePlatformEnum::Desktop);
        AchievementsManager::CompleteAchievement(AchievementEnum::NoviceFaller);
        // Init was given the address of a local service, so the manager has to let go of it before
        // the block ends.
        AchievementsManager::Exit();
    }
    std::ostringstream out;
    // The command gets just the folder, so what it lists must come from the saved file and not
    // from memory.
    EXPECT_EQ(AchievementsListCommand::Run(folder.Path(), DevicePlatformEnum::Desktop, out), 0);
    EXPECT_NE(out.str().find("[x] NoviceFaller\n"), std::string::npos);
    EXPECT_NE(out.str().find("[ ] ExpertFaller\n"), std::string::npos);
    EXPECT_NE(out.str().find("1 of 34 achievements complete"), std::string::npos);
}

}  // namespace
