/*
 * Checks how levels are read from JSON and written back, together with the small types that
 * surround them: users, world-level ids, worlds and level results. The tests start from a valid
 * campaign or challenge dictionary, change a key or two, and read it into a level. Data that
 * cannot be read or played must surface as a ModelError. The remaining tests build their objects
 * directly and need no JSON.
 */
#include <gtest/gtest.h>

#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/LevelResult.h"
#include "model/ModelError.h"
#include "model/World.h"
#include "model/WorldLevelID.h"

namespace {

// A valid 3 x 3 level. D0 moves column 0 alone while the ship of colour 2 stands in column 2, so
// reading accepts a solution that can be played without solving the board.
const char* const kCampaign =
    R"({"N":3,"WI":1,"NR":3,"NC":3,"GM":"1.2......","SM":"...1.2...","S":"D0"})";

// Mixes numbers given as texts, such as "42" for N, with plain ones, such as 3 for NC. Returns a
// fresh dictionary per call, so a test can alter its copy freely.
nlohmann::json Challenge() {
    return nlohmann::json::parse(R"({"N":"42","WI":"2","NR":"3","NC":3,"GM":"1.2 .....",
        "SM":"...1.2...","S":"D0","CI":"17","CN":"Zed","CD":"2026-12-01T10:20:30Z",
        "RA":4.5,"RN":"8","DN":12})");
}

TEST(CampaignLevel, ReadsTheCommonKeysAndTheTutorial) {
    CampaignLevel level;
    level.Deserialize(kCampaign);
    EXPECT_EQ(level.Number, 3);
    EXPECT_EQ(level.WorldID, 1);
    EXPECT_TRUE(level.IsLocked);
    EXPECT_EQ(level.GoalMatrix.Serialize(), "1.2......");
    EXPECT_EQ(level.StartMatrix.NbRows, 3);
    EXPECT_EQ(level.Solution.Serialize(), "D0");
    EXPECT_FALSE(level.IsTutorial);

    auto dict = nlohmann::json::parse(kCampaign);
    dict["T"] = 2;
    // Reads into the same object again: the added T key alone turns IsTutorial on and supplies
    // TutorialID.
    level.Deserialize(dict);
    EXPECT_TRUE(level.IsTutorial);
    EXPECT_EQ(level.TutorialID, 2);
}

TEST(Level, ReadFailures) {
    const struct {
        const char* name;
        nlohmann::json dict;
        const char* message;  // nullptr: any ModelError
    } cases[] = {
        {"null", nullptr, "dict null"},
        {"array", nlohmann::json::array(), nullptr},
    };
    for (const auto& c : cases) {
        CampaignLevel level;
        try {
            level.Deserialize(c.dict);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << c.name;
        } catch (const ModelError& e) {
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        }
    }
    // Returns the valid campaign dictionary with one key changed. A discarded value serves as the
    // mark for removing the key, which keeps null usable as an ordinary value.
    const auto with = [](const char* key, nlohmann::json value) {
        auto dict = nlohmann::json::parse(kCampaign);
        if (value.is_discarded()) {
            dict.erase(key);
        } else {
            dict[key] = value;
        }
        return dict;
    };
    // On this 3 x 3 board rows and columns run from 0 to 2, so D3 is one past the edge, and L0R3
    // fails on its second move although the first is fine. "1.2" has 3 of the 9 cells, and "D" is
    // half a move. The accented goal is joined from two strings because a hex escape would take
    // the following 2 as one more digit.
    const nlohmann::json bad[] = {
        with("S", nlohmann::json(nlohmann::json::value_t::discarded)),
        with("NR", "three"),
        with("NR", 70000),
        with("NC", true),
        with("GM", "1.2"),
        with("SM", 5),
        with("S", "D"),
        with("S", "X0"),
        // Unplayable: off the board, off the grid of the text form, no teleports, bad sizes,
        // and a two-byte character that would shift every later cell.
        with("S", "UF"),
        with("S", "D3"),
        with("S", "L0R3"),
        with("S", "T0"),
        with("NR", 2),
        with("NC", 2),
        with("GM", std::string("1.\xC3\xA9") + "2......"),
        with("SM", std::string("..\xC3\xA9") + ".1.2..."),
    };
    for (const auto& dict : bad) {
        CampaignLevel level;
        EXPECT_THROW(level.Deserialize(dict), ModelError) << dict.dump();
    }
}

TEST(ChallengeLevel, ReadsIntegersGivenAsTexts) {
    ChallengeLevel level;
    level.Deserialize(Challenge());
    EXPECT_EQ(level.Number, 42);
    EXPECT_EQ(level.WorldID, 2);
    EXPECT_EQ(level.Creator->ID, "17");
    EXPECT_EQ(level.Creator->DisplayName, "Zed");
    EXPECT_EQ(level.Creator->IDType, UserIDType::Internal);
    EXPECT_EQ(level.CreationDate.ToIso8601(), "2026-12-01T10:20:30Z");
    EXPECT_FLOAT_EQ(level.Rating, 4.5f);
    EXPECT_EQ(level.NbRating, 8);
    EXPECT_EQ(level.NbDownloads, 12);
    EXPECT_FALSE(level.SolutionUser);
    EXPECT_FALSE(level.HasBeenImproved);
}

// SI without SN is ignored rather than refused, and SolutionUser stays empty. Once both are
// present the user is filled in.
TEST(ChallengeLevel, SolutionUserNeedsBothKeys) {
    auto dict = Challenge();
    dict["SI"] = "5";
    ChallengeLevel level;
    level.Deserialize(dict);
    EXPECT_FALSE(level.SolutionUser);
    dict["SN"] = "Ann";
    level.Deserialize(dict);
    ASSERT_TRUE(level.SolutionUser);
    EXPECT_EQ(level.SolutionUser->DisplayName, "Ann");
}

// The flag may be a JSON boolean or a text, with "True" and "true" both accepted. Any change to
// the accepted forms should be matched by a row here; "yes" must throw.
TEST(ChallengeLevel, ImprovedFlagForms) {
    const struct {
        nlohmann::json value;
        bool expected;
    } cases[] = {{true, true}, {false, false}, {"True", true}, {"False", false}, {"true", true}};
    for (const auto& c : cases) {
        auto dict = Challenge();
        dict["HI"] = c.value;
        ChallengeLevel level;
        level.Deserialize(dict);
        EXPECT_EQ(level.HasBeenImproved, c.expected) << c.value.dump();
    }
    auto dict = Challenge();
    dict["HI"] = "yes";
    ChallengeLevel level;
    EXPECT_THROW(level.Deserialize(dict), ModelError);
    // Starts again from a valid dictionary; otherwise the bad HI left above could cause the
    // exception and hide what CD does.
    dict = Challenge();
    dict["CD"] = "yesterday";
    EXPECT_THROW(level.Deserialize(dict), ModelError);
}

TEST(ChallengeLevel, SerializeKeyOrder) {
    ChallengeLevel level(User("9", "Bo \"B\"", UserIDType::Internal));
    level.Deserialize(Challenge());
    // Deserialize has replaced the creator given to the constructor with the one in the
    // dictionary, 17 and Zed, so it is set again before writing.
    level.Creator = User("9", "Bo \"B\"", UserIDType::Internal);
    // Compares the whole text, so key order, number form and quote escaping are all fixed. WI was
    // read from the text "2" and is written as the number 2.
    EXPECT_EQ(
        level.Serialize(),
        R"({"WI":2,"NR":3,"NC":3,"GM":"1.2 .....","SM":"...1.2...","S":"D0","CI":"9","CN":"Bo \"B\""})");
    level.SolutionUser = User("5", "Ann", UserIDType::Internal);
    EXPECT_EQ(
        level.Serialize(),
        R"({"WI":2,"NR":3,"NC":3,"GM":"1.2 .....","SM":"...1.2...","S":"D0","CI":"9","CN":"Bo \"B\"","SI":"5","SN":"Ann"})");
    ChallengeLevel reread;
    auto dict = nlohmann::json::parse(level.Serialize());
    // Serialize leaves out N, CD, RA and RN, so they are added before reading back. DN stays
    // absent and the reading still succeeds; CD is accepted here as a date without a time.
    dict.update(nlohmann::json::parse(R"({"N":1,"CD":"2026-01-01","RA":0,"RN":0})"));
    reread.Deserialize(dict);
    EXPECT_EQ(reread.SolutionUser->ID, "5");
    EXPECT_THROW(ChallengeLevel().Serialize(), ModelError);
}

TEST(User, DefaultDisplayName) {
    const User user("123");
    EXPECT_EQ(user.DisplayName, "User123");
    EXPECT_EQ(user.IDType, UserIDType::Internal);
}

// The constructor throws on text it cannot split into two numbers, while IsInWorld answers false
// for such text. Anything after a second dash is ignored, so "1-7-extra" equals 1-7.
TEST(WorldLevelID, TextForm) {
    EXPECT_EQ(WorldLevelID(2, 14).Serialize(), "2-14");
    const std::string text = WorldLevelID(3, 12).Serialize();
    EXPECT_EQ(text, "3-12");
    EXPECT_TRUE(WorldLevelID::IsInWorld(text, 3));
    EXPECT_FALSE(WorldLevelID::IsInWorld(text, 1));
    EXPECT_FALSE(WorldLevelID::IsInWorld("nonsense", 1));
    EXPECT_EQ(WorldLevelID("1-7-extra"), WorldLevelID(1, 7));
    EXPECT_THROW(WorldLevelID("1-x"), ModelError);
    EXPECT_THROW(WorldLevelID("17"), ModelError);
}

// A missing number gives a null pointer, but a number held by two levels throws. The duplicate
// matters just when it is asked for: level 1 is still found in the same world.
TEST(World, GetLevel) {
    World world(1, "Terra", 0, 0, 0, true);
    for (int n : {1, 2, 2}) {
        auto level = std::make_shared<CampaignLevel>();
        level->Number = n;
        world.CampaignLevels.push_back(level);
    }
    EXPECT_EQ(world.GetLevel(1)->Number, 1);
    EXPECT_EQ(world.GetLevel(5), nullptr);
    EXPECT_THROW(world.GetLevel(2), ModelError);
}

// The setter acts on a change of value. Going from false to true wipes the state and the three
// flags; repeating the current value leaves them alone.
TEST(LevelResult, LosingBeforeTheEndResetsEverything) {
    LevelResult result;
    EXPECT_EQ(result.FinalLevelState, LevelStateEnum::Unresolved);
    result.FinalLevelState = LevelStateEnum::Badged;
    result.HasChangedLevelState = result.HasMadeABetterScore = result.HadABetterSolution = true;
    result.SetHasLostBeforeTheEnd(false);
    EXPECT_EQ(result.FinalLevelState, LevelStateEnum::Badged) << "same value: nothing happens";
    result.SetHasLostBeforeTheEnd(true);
    EXPECT_EQ(result.FinalLevelState, LevelStateEnum::Unresolved);
    EXPECT_FALSE(result.HasChangedLevelState || result.HasMadeABetterScore ||
                 result.HadABetterSolution);
    EXPECT_TRUE(result.HasLostBeforeTheEnd());
    // Puts a state back after the reset, so that a second reset would be visible.
    result.FinalLevelState = LevelStateEnum::Stared;
    result.SetHasLostBeforeTheEnd(true);
    EXPECT_EQ(result.FinalLevelState, LevelStateEnum::Stared) << "already true: nothing happens";
}

}  // namespace
