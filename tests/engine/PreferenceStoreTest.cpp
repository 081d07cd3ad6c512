/*
 * Exercises a key-value store kept in an SQLite file: typed reads and writes, commits, damaged
 * files, locks and a second running instance. Changes stay in memory until a flush, the end of the
 * outermost flush group, a successful retry or closing writes them, and the tests tell the two
 * states apart by reading the file through a connection of their own. Other helpers damage or lock
 * the file and gather log lines through the shared log sink, which must be cleared before the
 * vector it fills goes away. A store has to be closed before its file is opened again for saving.
 */
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;

TEST(PreferenceStoreTest, KeepsEachTypeAndAnswersDefaultsForMissingOrOtherTypes) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("i", -42);
    store->SetFloat("f", 0.3f);
    // Quotes, a semicolon and UTF-8 bytes must come back unchanged, which would fail if the text
    // were pasted unescaped into an SQL statement.
    store->SetString("s", "Caf\xc3\xa9 \"x\" ;'");
    store->SetString("empty", "");

    EXPECT_EQ(store->GetInt("i"), -42);
    EXPECT_EQ(store->GetFloat("f"), 0.3f);
    EXPECT_EQ(store->GetString("s"), "Caf\xc3\xa9 \"x\" ;'");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value, so the default is not used.
    EXPECT_EQ(store->GetString("empty", "default"), "");

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    // A key that holds another type answers the default rather than a converted value: "s" holds
    // text, so GetInt gives 7, and the integer -42 in "i" is not turned into a float.
    EXPECT_EQ(store->GetInt("s", 7), 7);
    EXPECT_EQ(store->GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("f", "d"), "d");

    // Setting a key again replaces its type along with its value, so GetInt no longer finds the
    // old -42.
    store->SetString("i", "now text");
    EXPECT_EQ(store->GetInt("i", 3), 3);
    store->DeleteKey("i");
    EXPECT_FALSE(store->HasKey("i"));
    store->DeleteKey("never there");
}

// What another program reading the file sees, which is what a crash would leave behind.
std::optional<int> ReadOnDisk(const std::filesystem::path& file, const char* key) {
    // The separate read-only connection sees just what has been committed. The result is nullopt
    // when the key has no row and also when the file cannot be opened.
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &select,
                           nullptr);
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; key outlives the
        // statement, so the pointer stays valid.
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) {
            value = sqlite3_column_int(select, 0);
        }
        // The statement has to go before the connection: sqlite3_close refuses to close while a
        // prepared statement is left.
        sqlite3_finalize(select);
    }
    // Reached after a failed open too, since SQLite usually hands out a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return value;
}

TEST(PreferenceStoreTest, OnlyFlushedChangesReachTheFileAndAFlushGroupCommitsOnce) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    auto store = PreferenceStore::OpenFile(file);
    store->SetInt("committed", 1);
    store->Flush();
    store->SetInt("pending", 2);
    // The store answers with its own pending value, while the file does not have the key until the
    // next flush.
    EXPECT_EQ(store->GetInt("pending"), 2);
    EXPECT_EQ(ReadOnDisk(file, "committed"), 1);
    EXPECT_EQ(ReadOnDisk(file, "pending"), std::nullopt);
    store->Flush();
    EXPECT_EQ(ReadOnDisk(file, "pending"), 2);

    {
        // While a group is open, Flush writes nothing. Groups nest: the end of the inner one does
        // not commit either, which the missing "a" shows after it has closed. The end of the outer
        // one writes the two new keys and the deletion.
        PreferenceStore::FlushGroup outer(*store);
        store->SetInt("a", 1);
        store->Flush();
        {
            PreferenceStore::FlushGroup inner(*store);
            store->SetInt("b", 2);
            store->Flush();
        }
        store->DeleteKey("committed");
        store->Flush();
        EXPECT_EQ(ReadOnDisk(file, "a"), std::nullopt);
        // A deletion waits like any other change: the file still has the old 1 while the store
        // already says the key is gone.
        EXPECT_EQ(ReadOnDisk(file, "committed"), 1);
        EXPECT_FALSE(store->HasKey("committed"));
    }
    EXPECT_EQ(ReadOnDisk(file, "a"), 1);
    EXPECT_EQ(ReadOnDisk(file, "b"), 2);
    EXPECT_EQ(ReadOnDisk(file, "committed"), std::nullopt);
}

TEST(PreferenceStoreTest, ClosingCommitsAndReopeningReadsEverythingBack) {
    quoxle_test::TempFolder folder;
    // Nothing here creates "nested", so OpenFile has to make the folder itself.
    auto file = folder.Path() / "nested" / "prefs.sqlite";
    {
        // There is no Flush in this block; leaving it destroys the store, and that has to commit
        // both values.
        auto store = PreferenceStore::OpenFile(file);
        store->SetFloat("volume", 0.25f);
        store->SetString("name", "Zoe");
    }
    auto store = PreferenceStore::OpenFile(file);
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(store->GetString("name"), "Zoe");
}

std::vector<std::string> OpenCollectingWarnings(const std::filesystem::path& file,
                                                std::unique_ptr<PreferenceStore>& store,
                                                PreferenceStore::OpenOptions options = {}) {
    std::vector<std::string> warnings;
    // The sink refers to the local vector, so it is cleared again before the function returns.
    // Every level but Info is gathered, and each line is copied because the string_view belongs to
    // the logger.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info) {
            warnings.emplace_back(line);
        }
    });
    store = PreferenceStore::OpenFile(file, options);
    engine::Log::SetSink({});
    return warnings;
}

// Runs one or more statements on the file outside the store, to build the damaged or foreign
// databases. It returns void because ASSERT_EQ needs that; a failed open ends this helper but not
// the calling test.
void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Finds the files a store has moved out of the way by the mark in their names. Sorting by name
// puts the newest last, which the test of the copy limit relies on.
std::vector<std::filesystem::path> SetAsideCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            copies.push_back(entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

constexpr const char* GOOD_TABLE =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value);";

TEST(PreferenceStoreTest, AFileThatIsNotAStoreIsKeptAsideAndWhatCanBeReadOfItIsRecovered) {
    struct Case {
        const char* name;
        std::string sql;  // empty: the file holds garbage
        bool recovers;    // its PlayerId row can be read back
    };
    // A case recovers when rows with a key and a value can be read from a real table. The changed
    // definition still parses, as columns key, T and value, so its PlayerId survives. Without a
    // primary key the same id can occur twice. The view would yield the row as well, yet it is
    // expected not to be recovered.
    const Case cases[] = {
        {"garbage", "", false},
        {"another program's table", "CREATE TABLE preferences (id INTEGER)", false},
        {"two bytes of a store changed",
         "CREATE TABLE preferences (key TE, T PRIMARY KEY NOT NULL, value);"
         "INSERT INTO preferences (key, T, value) VALUES ('PlayerId', 1, 'p-17')",
         true},
        {"a view in place of the table",
         "CREATE TABLE t (key TEXT, value); INSERT INTO t VALUES ('PlayerId', 'p-17');"
         "CREATE VIEW preferences AS SELECT key, value FROM t",
         false},
        {"no primary key",
         "CREATE TABLE preferences (key TEXT, value);"
         "INSERT INTO preferences VALUES ('PlayerId', 'p-17'), ('PlayerId', 'p-18')",
         true},
        {"a trigger beside the table",
         std::string(GOOD_TABLE) +
             "INSERT INTO preferences VALUES ('PlayerId', 'p-17');"
             "CREATE TRIGGER t AFTER INSERT ON preferences BEGIN DELETE FROM preferences; END",
         true},
    };
    for (const Case& c : cases) {
        quoxle_test::TempFolder folder;
        auto file = folder.Path() / "prefs.sqlite";
        if (c.sql.empty()) {
            // These 4096 bytes lack the header that an SQLite file starts with, so they cannot be
            // read as a database.
            std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
        } else {
            Sql(file, c.sql.c_str());
        }
        std::unique_ptr<PreferenceStore> store;
        std::vector<std::string> warnings = OpenCollectingWarnings(file, store);

        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find("moved to"), std::string::npos) << c.name << warnings[0];
        // "not an error" is SQLite's message for a result of OK. Finding it would mean the warning
        // gives no real reason for moving the file.
        EXPECT_EQ(warnings[0].find("not an error"), std::string::npos) << c.name << warnings[0];
        EXPECT_EQ(SetAsideCopies(folder.Path()).size(), 1u) << c.name;
        EXPECT_TRUE(store->IsSaving()) << c.name;
        EXPECT_EQ(store->HasKey("PlayerId"), c.recovers) << c.name;
        store->SetInt("fresh", 1);
        // Closes the store before the file is opened again. The assignment alone would open the
        // new store while the old one still held the file, and the new one would count as a second
        // instance.
        store.reset();
        store = PreferenceStore::OpenFile(file);
        EXPECT_EQ(store->GetInt("fresh"), 1) << c.name;
        if (c.recovers) {
            // Checks the prefix alone, because the case with two PlayerId rows may keep either
            // p-17 or p-18.
            EXPECT_EQ(store->GetString("PlayerId").substr(0, 2), "p-") << c.name;
        }
    }
}

TEST(PreferenceStoreTest, AHalfTruncatedStoreKeepsItsEarlyEntriesAndEveryCopyIsKeptUpToALimit) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    {
        auto store = PreferenceStore::OpenFile(file);
        store->SetString("PlayerId", "p-17");
        // The values alone take 300 * 100 = 30000 bytes, far more than one SQLite page, so cutting
        // the file in half loses later entries and leaves earlier ones readable.
        for (int i = 0; i < 300; ++i) {
            store->SetString("entry" + std::to_string(i), std::string(100, 'v'));
        }
    }
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    std::unique_ptr<PreferenceStore> store;
    std::vector<std::string> warnings = OpenCollectingWarnings(file, store);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(store->GetString("PlayerId"), "p-17") << warnings[0];
    EXPECT_FALSE(store->HasKey("entry299"));

    // The truncated file was the first one set aside, and this loop adds MAX_SET_ASIDE_COPIES + 2
    // more, three over the limit in all. The oldest have to give way, and the last run, numbered
    // MAX_SET_ASIDE_COPIES + 1, must be among those kept.
    for (int run = 0; run < PreferenceStore::MAX_SET_ASIDE_COPIES + 2; ++run) {
        store.reset();
        std::ofstream(file, std::ios::binary) << "run " << run << std::string(4096, 'x');
        store = PreferenceStore::OpenFile(file);
    }
    std::vector<std::filesystem::path> copies = SetAsideCopies(folder.Path());
    ASSERT_EQ(copies.size(), static_cast<size_t>(PreferenceStore::MAX_SET_ASIDE_COPIES));
    std::ifstream newest(copies.back(), std::ios::binary);
    std::string text;
    // Reads up to the first filler byte: "run 3xxx..." would give "run 3".
    std::getline(newest, text, 'x');
    EXPECT_EQ(text, "run " + std::to_string(PreferenceStore::MAX_SET_ASIDE_COPIES + 1));
}

// A connection of another program that keeps the file locked for writing until released.
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &_db);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first access to
        // the database.
        sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~ForeignLock() { Release(); }
    // Clearing the handle lets the destructor call this again after an explicit release without
    // closing twice.
    void Release() {
        if (_db != nullptr) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(_db);
            _db = nullptr;
        }
    }

private:
    sqlite3* _db = nullptr;
};

TEST(PreferenceStoreTest, ALockedStoreIsWaitedForAndNeverDiscarded) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    // The temporary store is destroyed at the end of this statement, which commits the id and
    // frees the file before the locks below are taken.
    PreferenceStore::OpenFile(file)->SetString("PlayerId", "p-17");

    {  // released within the wait: opens as usual
        ForeignLock lock(file);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.Release();
        });
        std::unique_ptr<PreferenceStore> store;
        auto warnings = OpenCollectingWarnings(file, store, {5000});
        // The thread uses the lock by reference, so it must have finished before the lock goes out
        // of scope.
        release.join();
        EXPECT_TRUE(warnings.empty());
        EXPECT_TRUE(store->IsSaving());
        EXPECT_EQ(store->GetString("PlayerId"), "p-17");
    }
    {  // held beyond the wait: reported, left as it is, nothing saved over it
        // Declared before the store, so it is destroyed after it: the store closes while the file
        // is still locked, and its "lost" value must not get there.
        ForeignLock lock(file);
        std::unique_ptr<PreferenceStore> store;
        auto warnings = OpenCollectingWarnings(file, store, {100});
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("locked by another program"), std::string::npos) << warnings[0];
        EXPECT_FALSE(store->IsSaving());
        store->SetString("PlayerId", "lost");
    }
    EXPECT_TRUE(SetAsideCopies(folder.Path()).empty());
    EXPECT_EQ(PreferenceStore::OpenFile(file)->GetString("PlayerId"), "p-17");

    {  // locked at a save: the changes wait, readable, and the next save writes them
        // The store is opened before the lock is taken, so opening succeeds and it is the flushes
        // that meet the lock. The second failed flush adds no second warning.
        auto store = PreferenceStore::OpenFile(file, {100});
        ForeignLock lock(file);
        store->SetInt("hints", 61);
        std::vector<std::string> warnings;
        engine::Log::SetSink(
            [&](engine::LogLevel, std::string_view line) { warnings.emplace_back(line); });
        store->Flush();
        store->Flush();
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(store->HasPendingChanges());
        EXPECT_EQ(store->GetInt("hints"), 61);
        lock.Release();
        // The same store can write again once the lock is gone, without being opened anew.
        store->Flush();
        engine::Log::SetSink({});
        EXPECT_FALSE(store->HasPendingChanges());
        EXPECT_EQ(ReadOnDisk(file, "hints"), 61);
    }
}

TEST(PreferenceStoreTest, ASecondInstanceStartsFromTheSavedStateAndSavesNothing) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    auto first = PreferenceStore::OpenFile(file);
    first->SetInt("hints", 60);
    first->Flush();

    std::unique_ptr<PreferenceStore> second;
    auto warnings = OpenCollectingWarnings(file, second);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("another running instance"), std::string::npos) << warnings[0];
    EXPECT_FALSE(second->IsSaving());
    EXPECT_EQ(second->GetInt("hints"), 60);
    // This 99 stays in the second store's memory and goes when that store is destroyed, so the 61
    // set by the first is what the file ends up with.
    second->SetInt("hints", 99);
    second.reset();
    first->SetInt("hints", 61);
    first.reset();
    EXPECT_EQ(PreferenceStore::OpenFile(file)->GetInt("hints"), 61);
    EXPECT_TRUE(SetAsideCopies(folder.Path()).empty());
}

// A run that could not take the file (in use by another running instance, or locked by another
// program) saves its changes once the file is free, if nobody saved over what it read meanwhile;
// otherwise that save stays and this run never saves, with a warning.
TEST(PreferenceStoreTest, ARunThatCouldNotTakeTheFileSavesOnceItIsFreeUnlessAnotherRunSaved) {
    quoxle_test::TempFolder folder;
    auto file = folder.Path() / "prefs.sqlite";
    PreferenceStore::OpenFile(file)->SetInt("hints", 60);
    {  // the first instance saves nothing more before it quits: the second's changes are written
        auto first = PreferenceStore::OpenFile(file);
        std::unique_ptr<PreferenceStore> second;
        OpenCollectingWarnings(file, second);
        ASSERT_TRUE(second->CanRetrySaving());
        second->SetInt("hints", 61);
        second->Flush();
        // If writing an equal value counted as a save, the file would seem changed since the
        // second store read it, and the retry below would be refused.
        first->SetInt("hints", 60);  // the value it has: no change
        first->Flush();
        // A retry that fails because the file is still in use is not final: the changes are kept
        // and the next attempt can succeed.
        EXPECT_FALSE(second->RetrySaving()) << "the first instance still runs";
        EXPECT_TRUE(second->HasUnsavedChanges());
        first.reset();
        EXPECT_TRUE(second->RetrySaving());
        EXPECT_TRUE(second->IsSaving());
        EXPECT_FALSE(second->HasUnsavedChanges());
        // No flush comes between the retry and this read, so RetrySaving itself has written the
        // pending 61.
        EXPECT_EQ(ReadOnDisk(file, "hints"), 61);
        second->SetInt("hints", 62);
        second->Flush();
        EXPECT_EQ(ReadOnDisk(file, "hints"), 62);
    }
    {  // the first instance saved after the second read the file: its save stays
        auto first = PreferenceStore::OpenFile(file);
        std::unique_ptr<PreferenceStore> second;
        OpenCollectingWarnings(file, second);
        second->SetInt("medal", 1);
        second->Flush();
        // The two stores change different keys, hints and medal, and the second must still give
        // way: a save by anyone since its read is enough, whichever key it touched.
        first->SetInt("hints", 63);
        first->Flush();
        first.reset();
        std::vector<std::string> warnings;
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning)
                warnings.emplace_back(line);
        });
        EXPECT_FALSE(second->RetrySaving());
        EXPECT_FALSE(second->CanRetrySaving());
        // The refusal is final and is reported once, so this further attempt fails without a new
        // warning.
        EXPECT_FALSE(second->RetrySaving());
        engine::Log::SetSink({});
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(second->HasUnsavedChanges());
        EXPECT_EQ(second->GetInt("medal"), 1);
    }
    EXPECT_EQ(ReadOnDisk(file, "hints"), 63);
    EXPECT_EQ(ReadOnDisk(file, "medal"), std::nullopt);
    {  // locked by another program from the start: nothing could be read, so nothing is written
        // This store has not read the 63 in the file, so even after the lock is released it must
        // not write its own 1 over it.
        ForeignLock lock(file);
        std::unique_ptr<PreferenceStore> store;
        OpenCollectingWarnings(file, store, {100});
        ASSERT_FALSE(store->IsSaving());
        store->SetInt("hints", 1);
        lock.Release();
        EXPECT_FALSE(store->RetrySaving());
    }
    EXPECT_EQ(ReadOnDisk(file, "hints"), 63);
}

TEST(PreferenceStoreTest, KeepsPreferencesInMemoryWhenNoFileCanBeMade) {
    quoxle_test::TempFolder folder;
    // An ordinary file where a folder is needed makes creating the path fail whatever rights the
    // test runs with; a read-only folder would not stop root.
    std::ofstream(folder.Path() / "not-a-folder") << "x";
    std::unique_ptr<PreferenceStore> store;
    std::vector<std::string> warnings =
        OpenCollectingWarnings(folder.Path() / "not-a-folder" / "prefs.sqlite", store);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("in memory"), std::string::npos);
    EXPECT_FALSE(store->IsSaving());
    store->SetString("k", "v");
    store->Flush();
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST(PreferenceStoreTest, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied into strings because the setenv calls below may invalidate the pointers from getenv.
    // Afterwards the pointers serve only to tell an unset variable from an empty one.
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

    // A variable that was unset at the start is unset again rather than left empty, so later tests
    // in this process find the environment as it was.
    savedXdg != nullptr ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
