/*
 * Checks how LocalisationHelper turns language text into key lookups, which lines it warns about,
 * and how switching languages reads files under the resource root. The parsing tests hand text
 * straight to LoadLanguage, while the switching tests write files into a temporary folder, make it
 * the resource root and go through SetCurrentLanguage. The helper's state is static and shared by
 * the tests, so the fixture resets it before and after each one.
 */
#include "content/LocalisationHelper.h"

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/Resources.h"

using content_test::LogCapture;

namespace {

class LocalisationHelperTest : public ::testing::Test {
protected:
    void SetUp() override { LocalisationHelper::Reset(); }
    void TearDown() override {
        // A test's temporary folder goes out of scope before this runs, so the resource root must
        // not carry over to the next test.
        LocalisationHelper::Reset();
        engine::Resources::Reset();
    }
};

TEST_F(LocalisationHelperTest, ReadsKeyValueLines) {
    // Mixes \r\n, a lone \r and \n as line ends. Blanks go at both ends of a line but stay around
    // the separator: "  padded ; spaced " gives the key "padded " and the text " spaced". A third
    // field, like "more", is dropped.
    LocalisationHelper::LoadLanguage(
        "Settings_Label;Settings\r\n  padded ; spaced \rthree;text;more\nempty;\nlast;no line "
        "feed");
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"settings_label", "Settings"},
        {"SETTINGS_LABEL", "Settings"},
        {"padded ", " spaced"},
        {"three", "text"},
        {"empty", ""},
        {"last", "no line feed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalisationHelper::Get(c.key), c.text) << c.key;
}

TEST_F(LocalisationHelperTest, EmptyAndMissingKeys) {
    LocalisationHelper::LoadLanguage("a;b");
    EXPECT_EQ(LocalisationHelper::Get(""), "");
    EXPECT_EQ(LocalisationHelper::Get("Missing_Key"),
              "Couldn't find key 'Missing_Key' in dictionary.");
}

TEST_F(LocalisationHelperTest, WarnsOnLinesWithoutSeparatorAndDuplicates) {
    LogCapture log;
    const std::string file = "a;first\n\nno separator\nA;second";
    LocalisationHelper::LoadLanguage(file);
    EXPECT_TRUE(log.Contains("Format error in language file '" + file +
                             "' on line 2. Each line must be of format: key;value"));
    EXPECT_TRUE(log.Contains("on line 3."));
    EXPECT_TRUE(log.Contains("Duplicate key 'A' in language file '" + file + "' detected."));
    EXPECT_EQ(LocalisationHelper::Get("a"), "first");
}

TEST_F(LocalisationHelperTest, SwitchingLanguageReadsTheResourceOnce) {
    content_test::TempDir root("quoxle-l10n");
    content_test::WriteFile(root.Path() / "Localisation/en", "hello;Hello\n");
    content_test::WriteFile(root.Path() / "Localisation/fr", "hello;Bonjour\n");
    engine::Resources::SetRoot(root.Path());

    LocalisationHelper::SetCurrentLanguage("en");
    EXPECT_EQ(LocalisationHelper::Get("hello"), "Hello");
    // The changed file must go unnoticed, since selecting the current language again does not
    // reload it.
    content_test::WriteFile(root.Path() / "Localisation/en", "hello;Changed\n");
    LocalisationHelper::SetCurrentLanguage("en");
    EXPECT_EQ(LocalisationHelper::Get("hello"), "Hello");

    LocalisationHelper::SetCurrentLanguage("fr");
    EXPECT_EQ(LocalisationHelper::CurrentLanguage(), "fr");
    EXPECT_EQ(LocalisationHelper::Get("hello"), "Bonjour");
}

TEST_F(LocalisationHelperTest, MissingLanguageKeepsPreviousTexts) {
    content_test::TempDir root("quoxle-l10n-missing");
    content_test::WriteFile(root.Path() / "Localisation/en", "hello;Hello\n");
    engine::Resources::SetRoot(root.Path());
    LocalisationHelper::SetCurrentLanguage("en");

    LogCapture log;
    LocalisationHelper::SetCurrentLanguage("de");
    EXPECT_TRUE(log.Contains("no localisation !"));
    EXPECT_TRUE(log.Contains("No valid asset file."));
    // The language name changes even though its texts could not be loaded, so "hello" still
    // answers in English.
    EXPECT_EQ(LocalisationHelper::CurrentLanguage(), "de");
    EXPECT_EQ(LocalisationHelper::Get("hello"), "Hello");
}

}  // namespace
