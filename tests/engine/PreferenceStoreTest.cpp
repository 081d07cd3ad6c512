#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "userdata/TempFolder.h"

namespace {

using engine::PreferenceStore;

TEST(PreferenceStoreTest, KeepsEachTypeAndAnswersDefaultsForMissingOrOtherTypes) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("i", -42);
    store->SetFloat("f", 0.3f);
    store->SetString("s", "Caf\xc3\xa9 \"x\" ;'");
    store->SetString("empty", "");

    EXPECT_EQ(store->GetInt("i"), -42);
    EXPECT_EQ(store->GetFloat("f"), 0.3f);
    EXPECT_EQ(store->GetString("s"), "Caf\xc3\xa9 \"x\" ;'");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetInt("s", 7), 7);
    EXPECT_EQ(store->GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("f", "d"), "d");

    store->SetString("i", "now text");
    EXPECT_EQ(store->GetInt("i", 3), 3);
    store->DeleteKey("i");
    EXPECT_FALSE(store->HasKey("i"));
    store->DeleteKey("never there");
}

TEST(PreferenceStoreTest, OnlyFlushedChangesAreVisibleToAnotherProcessView) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    auto writer = PreferenceStore::OpenFile(file);
    writer->SetInt("committed", 1);
    writer->Flush();
    writer->SetInt("pending", 2);

    // A second connection sees what a crash would leave behind.
    auto reader = PreferenceStore::OpenFile(file);
    EXPECT_EQ(reader->GetInt("committed"), 1);
    EXPECT_FALSE(reader->HasKey("pending"));

    writer->Flush();
    EXPECT_EQ(reader->GetInt("pending"), 2);
}

TEST(PreferenceStoreTest, ClosingCommitsAndReopeningReadsEverythingBack) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "nested" / "prefs.sqlite";
    {
        auto store = PreferenceStore::OpenFile(file);
        store->SetFloat("volume", 0.25f);
        store->SetString("name", "Zoe");
    }
    auto store = PreferenceStore::OpenFile(file);
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(store->GetString("name"), "Zoe");
}

std::vector<std::string> OpenCollectingWarnings(const std::filesystem::path& file,
                                                std::unique_ptr<PreferenceStore>& store) {
    std::vector<std::string> warnings;
    engine::Log::SetSink(
        [&](engine::LogLevel, std::string_view line) { warnings.emplace_back(line); });
    store = PreferenceStore::OpenFile(file);
    engine::Log::SetSink({});
    return warnings;
}

TEST(PreferenceStoreTest, MovesAnUnreadableFileAsideAndStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"garbage",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
         }},
        {"another program's table",
         [](const std::filesystem::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE preferences (id INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        quoxle_test::TempFolder folder;
        auto file = folder.Path() / "prefs.sqlite";
        c.make(file);
        std::unique_ptr<PreferenceStore> store;
        std::vector<std::string> warnings = OpenCollectingWarnings(file, store);

        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find("unreadable"), std::string::npos) << c.name;
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.sqlite.corrupt")) << c.name;
        store->SetInt("fresh", 1);
        store->Flush();
        EXPECT_EQ(PreferenceStore::OpenFile(file)->GetInt("fresh"), 1) << c.name;
    }
}

TEST(PreferenceStoreTest, KeepsPreferencesInMemoryWhenNoFileCanBeMade) {
    quoxle_test::TempFolder folder;
    std::ofstream(folder.Path() / "not-a-folder") << "x";
    std::unique_ptr<PreferenceStore> store;
    std::vector<std::string> warnings =
        OpenCollectingWarnings(folder.Path() / "not-a-folder" / "prefs.sqlite", store);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("in memory"), std::string::npos);
    store->SetString("k", "v");
    store->Flush();
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST(PreferenceStoreTest, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    std::string xdg = savedXdg != nullptr ? savedXdg : "";
    std::string home = savedHome != nullptr ? savedHome : "";

    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(PreferenceStore::DefaultDirectory(), "/data/home/quoxle");
    // A relative XDG_DATA_HOME is invalid and ignored.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PreferenceStore::DefaultDirectory(), "/home/player/.local/share/quoxle");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::DefaultDirectory(), "/home/player/.local/share/quoxle");

    savedXdg != nullptr ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
