/*
 * Checks the English and French text tables in the source assets. ReadLanguage parses a file by
 * itself, line by line, and reports badly formed lines as it goes, so each test that calls it also
 * checks the format. The tests then compare the tables with the required keys and with each other,
 * look for words that one text must not use, and load the English file through LocalisationHelper
 * to see that a trailing space survives.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "ContentTestSupport.h"
#include "content/LocalisationHelper.h"

namespace {

// Every key that the game's labels, buttons and message boxes ask for.
const char* const REQUIRED_KEYS[] = {
    "about_designed_developed",
    "about_by_velmora",
    "about_thank_you",
    "about_for_playing",
    "back_to_level_selection_text",
    "blackhole_tool_label",
    "campaign_label",
    "challenge_label",
    "challenger_label",
    "choose_your_reward_label",
    "colorblind_mode_off",
    "colorblind_mode_on",
    "coming_soon",
    "confirm_label",
    "confirm_quit",
    "confirm_title_label",
    "editor_label",
    "editor_tutorial_board_size",
    "editor_tutorial_move_aliens",
    "editor_tutorial_place_ships",
    "editor_tutorial_test_level",
    "editor_unavailable",
    "english_language",
    "error_label",
    "error_no_internet_create",
    "error_no_internet_create_or_play",
    "error_no_internet_play",
    "error_server_generic",
    "error_server_in_maintenance",
    "error_server_not_found",
    "error_server_wrong_client_version",
    "error_server_wrong_client_version_title",
    "failed_label",
    "french_language",
    "improved_label",
    "info_label",
    "internet_connection_required_challenge",
    "internet_connection_required_create",
    "internet_connection_required_title",
    "level_by",
    "level_nb_label",
    "loading_label",
    "lost_label",
    "move_label",
    "moves",
    "music_volume_setting_label",
    "need_more_departure_points",
    "need_more_lpp",
    "no_less_than",
    "no_more_than",
    "not_better_solution",
    "objective_label",
    "passengers_already_in_their_vehicles",
    "preview_mode_help",
    "preview_mode_title",
    "publish_error_text",
    "publish_level_number",
    "publish_question_label",
    "publish_successful_text",
    "rate_thanks",
    "ready_label",
    "settings_label",
    "ship_brushes_tools_label",
    "ship_erase_tool_label",
    "size_label",
    "sound_volume_setting_label",
    "teleport_tool_label",
    "timeout",
    "tut_choose_reward",
    "tut_create_challenges_button",
    "tut_hints_button",
    "tut_play_challenges_button",
    "tut_restart_1",
    "tut_restart_2",
    "unbeaten_label",
    "unchallenged_label",
    "use_dpp",
    "use_editor_to_create_levels",
    "vehicles",
    "warning_label",
    "welcome_online",
    "wheel_play",
    "wheel_retry",
    "wheel_title",
    "win_more_to_unlock",
    "won_label",
    "sending_solution_label",
    "wrong_nb_teleports",
    "your_best_score_label",
    "your_score_label",
};

// Each line is a key, a semicolon and the text: "a;b" stores b under a. Faults are recorded with
// EXPECT, so reading goes on and one run reports every bad line.
std::map<std::string, std::string> ReadLanguage(const std::string& code) {
    std::istringstream in(
        content_test::ReadFile(content_test::SourceAssets() / "Localisation" / code));
    std::map<std::string, std::string> table;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        size_t semicolon = line.find(';');
        EXPECT_NE(semicolon, std::string::npos) << code << " line " << n << " has no ';'";
        // EXPECT does not leave the function, so the line is skipped here before substr would take
        // the whole of it as a key.
        if (semicolon == std::string::npos)
            continue;
        std::string key = line.substr(0, semicolon);
        // For a key already in the table, emplace changes nothing and returns false in second. The
        // first text stays and the duplicate is reported.
        EXPECT_TRUE(table.emplace(key, line.substr(semicolon + 1)).second)
            << code << " defines " << key << " twice";
        EXPECT_EQ(line.find(';', semicolon + 1), std::string::npos)
            << code << " " << key << ": a text cannot hold ';'";
    }
    return table;
}

std::string Missing(const std::map<std::string, std::string>& table,
                    const std::set<std::string>& keys) {
    // The keys are joined into one string, so an empty result means that nothing is missing and a
    // failure names all the gaps at once.
    std::string missing;
    for (const std::string& key : keys) {
        if (!table.count(key))
            missing += key + " ";
    }
    return missing;
}

TEST(LanguageFilesTest, BothLanguagesHoldEveryKeyTheGameUses) {
    auto en = ReadLanguage("en");
    auto fr = ReadLanguage("fr");
    std::set<std::string> required(std::begin(REQUIRED_KEYS), std::end(REQUIRED_KEYS));
    EXPECT_EQ(Missing(en, required), "") << "missing in en";
    EXPECT_EQ(Missing(fr, required), "") << "missing in fr";
    std::set<std::string> enKeys, frKeys;
    for (const auto& [k, v] : en)
        enKeys.insert(k);
    for (const auto& [k, v] : fr)
        frKeys.insert(k);
    // The comparison runs both ways, because a key outside the required list may have been added
    // to just one of the languages.
    EXPECT_EQ(Missing(fr, enKeys), "") << "in en but not in fr";
    EXPECT_EQ(Missing(en, frKeys), "") << "in fr but not in en";
    for (const auto& [key, text] : en) {
        EXPECT_FALSE(text.empty()) << "en " << key;
        // For an absent key, operator[] adds an empty text, so a missing translation fails this
        // check as well instead of stopping the test.
        EXPECT_FALSE(fr[key].empty()) << "fr " << key;
    }
}

// The editor shows one instruction for painting in every world, and world 1 offers neither
// black holes nor teleports.
TEST(LanguageFilesTest, TheShipPaintingInstructionNamesNoToolThatSomeWorldsLack) {
    // The French entries are parts of words, so "noir" also matches "noirs" and "téléport" also
    // matches "téléporteur".
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"en", {"black hole", "teleport"}}, {"fr", {"noir", "téléport"}}};
    for (const auto& [code, words] : cases) {
        // An absent key would give an empty text and pass here; the test above is the one that
        // reports it.
        std::string text = ReadLanguage(code)["editor_tutorial_place_ships"];
        for (char& c : text) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which the bytes of accented letters can have where char is signed. The
            // letters are lowered so that "Teleport" is found as "teleport".
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const std::string& word : words) {
            EXPECT_EQ(text.find(word), std::string::npos) << code << ": " << text;
        }
    }
}

TEST(LanguageFilesTest, TextsFollowedByANameKeepTheirSpaceThroughLoading) {
    // The loaded texts are shared by the whole program, so they are cleared before the test and
    // again after it.
    LocalisationHelper::Reset();
    LocalisationHelper::LoadLanguage(
        content_test::ReadFile(content_test::SourceAssets() / "Localisation/en"));
    std::string welcome = LocalisationHelper::Get("welcome_online");
    // C2 A0 is the no-break space in UTF-8, two bytes long, hence the last two characters. An
    // ordinary space, or one trimmed away while loading, fails here.
    EXPECT_EQ(welcome.substr(welcome.size() - 2), "\xC2\xA0");
    LocalisationHelper::Reset();
}

}  // namespace
