/*
 * Checks the English and French share texts, the share count with its achievements, the app link
 * for each platform and the escaping of text for URLs. SocialTest adds the set-up of the static
 * SocialManager to the common fixture, giving it a folder, the test worlds and a platform. The
 * texts follow the static Config::Language and name the current world, which exists only once
 * Start has run.
 */
#include "userdata/SocialManager.h"

#include "userdata/UserDataFixture.h"

namespace {

using quoxle_test::MakeChallengeLevel;
using quoxle_test::UserDataTest;

class SocialTest : public UserDataTest {
protected:
    // The base fixture is built first, so Worlds already exists when its address is passed on. The
    // base destructor resets SocialManager afterwards.
    SocialTest() { SocialManager::Init("/data/quoxle", &Worlds, DevicePlatformEnum::Desktop); }
    // Config::Language is static, so a language left by one test would otherwise carry over into
    // later ones.
    ~SocialTest() override { Config::Language = "en"; }
};

TEST_F(SocialTest, ShareTextsInBothLanguages) {
    Start();
    auto campaign = CurrentWorldLevel(12);
    ChallengeLevel challenge = MakeChallengeLevel(57);
    struct Case {
        const char* language;
        bool improved;
        bool won;
        std::string campaignText;
        std::string challengeText;
    };
    // The campaign text is the same whatever the two flags say. For a challenge level, improved
    // wins over won, and with neither set the text starts directly with the level. "1. Terra" is
    // the whole name of the world, so its number comes from the name.
    const Case cases[] = {
        {"en", false, true, "I won the medal in level 12 of world 1. Terra of #Quoxle !",
         "I won challenge level 57 of world 1. Terra of #Quoxle !"},
        {"en", true, true, "I won the medal in level 12 of world 1. Terra of #Quoxle !",
         "I improved the solution of challenge level 57 of world 1. Terra of #Quoxle !"},
        {"en", false, false, "I won the medal in level 12 of world 1. Terra of #Quoxle !",
         "challenge level 57 of world 1. Terra of #Quoxle !"},
        {"fr", false, true, "J'ai eu la médaille au niveau 12 du monde 1. Terra de #Quoxle !",
         "J'ai remporté le niveau de défi 57 du monde 1. Terra de #Quoxle !"},
        {"fr", true, false, "J'ai eu la médaille au niveau 12 du monde 1. Terra de #Quoxle !",
         "J'ai amélioré la solution du niveau de défi 57 du monde 1. Terra de #Quoxle !"},
        {"fr", false, false, "J'ai eu la médaille au niveau 12 du monde 1. Terra de #Quoxle !",
         "niveau de défi 57 du monde 1. Terra de #Quoxle !"},
    };
    for (const Case& c : cases) {
        Config::Language = c.language;
        EXPECT_EQ(SocialManager::LevelWonText(*campaign, c.improved, c.won), c.campaignText);
        EXPECT_EQ(SocialManager::LevelWonText(challenge, c.improved, c.won), c.challengeText);
    }
    Config::Language = "en";
    EXPECT_EQ(SocialManager::LevelCreatedText(challenge),
              "I created level 57 in world 1. Terra of #Quoxle ! Do you take up the challenge ?");
    Config::Language = "fr";
    EXPECT_EQ(
        SocialManager::LevelCreatedText(challenge),
        "J'ai créé le niveau 57 dans le monde 1. Terra de #Quoxle ! Tu veux relever le défi ?");
}

TEST_F(SocialTest, EveryShareCountsAndCompletesTheBraggingTiers) {
    Start();
    // IsReported returns false as long as there is no game service, so the achievement checks
    // below need this call.
    SignIn();
    ChallengeLevel challenge = MakeChallengeLevel(5);
    SocialManager::ShareLevelWon(challenge, false, true);
    EXPECT_EQ(UserDataManager::NbLevelsShared, 1);
    EXPECT_TRUE(IsReported(AchievementEnum::NoviceBragger));
    EXPECT_NE(Store->GetString("Ach").find("\"Ach-NbSh\":1,"), std::string::npos);
    // Starting at 1 adds nine shares to the one above. The total of ten completes the second tier
    // but not the third, and both kinds of share count towards it.
    for (int i = 1; i < 10; ++i) {
        SocialManager::ShareLevelCreated(challenge);
    }
    EXPECT_TRUE(IsReported(AchievementEnum::ExpertBragger));
    EXPECT_FALSE(IsReported(AchievementEnum::MasterBragger));
}

TEST_F(SocialTest, LinksScreenshotFileAndEscaping) {
    EXPECT_EQ(SocialManager::ScreenshotPath(), "/data/quoxle/Quoxle.png");
    EXPECT_EQ(SocialManager::AppURLForCurrentPlatform(), SocialManager::WEBSITE_URL);
    // Calling Init again replaces the folder and platform of the static manager, so one test can
    // go through several platforms.
    SocialManager::Init("/data", &Worlds, DevicePlatformEnum::IPad);
    EXPECT_EQ(SocialManager::AppURLForCurrentPlatform(), SocialManager::IOS_APP_URL);
    SocialManager::Init("/data", &Worlds, DevicePlatformEnum::Android);
    EXPECT_EQ(SocialManager::AppURLForCurrentPlatform(), SocialManager::ANDROID_APP_URL);
    // No screen in a unit test: the capture fails softly.
    {
        LogCapture log;
        EXPECT_FALSE(SocialManager::TakeScreenshot());
        EXPECT_EQ(log.Count(LogLevelEnum::Warning), 1u);
    }

    // Letters, digits and the four signs - _ . ~ stay as they are. Any other byte becomes % and
    // two upper-case hex digits, so a space gives %20 rather than +, and é, two bytes in UTF-8,
    // gives %C3%A9.
    const std::pair<std::string, std::string> cases[] = {
        {"Az09-_.~", "Az09-_.~"},
        {"a b+c", "a%20b%2Bc"},
        {"#Quoxle !", "%23Quoxle%20%21"},
        {"https://x.example/?a=1&b=2", "https%3A%2F%2Fx.example%2F%3Fa%3D1%26b%3D2"},
        {"médaille", "m%C3%A9daille"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(SocialManager::UniversalEscapeURL(text), escaped) << text;
    }
}

}  // namespace
