#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value preference store: ints, floats and strings under text keys, kept in one SQLite
// database. Writes go into an open transaction that Flush commits, so a crash at any point leaves
// the store as it was at the last Flush. Closing the store commits what is pending.
class PreferenceStore {
public:
    // The data folder of the user: $XDG_DATA_HOME/quoxle, else ~/.local/share/quoxle.
    static std::filesystem::path DefaultDirectory();
    static constexpr const char* FILE_NAME = "preferences.sqlite";

    // Opens (creating it and its folder if needed) the store in the given file. A file that is not
    // a readable store is moved aside (its name + ".corrupt") with a warning and a fresh store
    // starts; when no store can be made there at all (a read-only folder), a warning is logged
    // and the preferences live in memory for the run. The game always starts.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file);
    // A store that lives in memory only (tests).
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holding a value of another type reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Commits every change since the last Flush in one transaction.
    void Flush();

    const std::filesystem::path& File() const { return _file; }

private:
    PreferenceStore(sqlite3* db, std::filesystem::path file);
    static sqlite3* OpenDatabase(const std::filesystem::path& file, std::string& error);

    sqlite3_stmt* Prepare(const char* sql);
    // Looks key up; on a row, calls read with the statement positioned on its value column.
    void ReadRow(const std::string& key, const std::function<void(sqlite3_stmt*)>& read);
    void Write(const std::string& key, const std::function<void(sqlite3_stmt*)>& bindValue);
    void BeginIfNeeded();
    bool Execute(const char* sql);

    sqlite3* _db;
    std::filesystem::path _file;
    bool _inTransaction = false;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
};

}  // namespace engine
