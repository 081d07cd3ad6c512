#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value preference store: ints, floats and strings under text keys, kept in one SQLite
// database. Changes are held in memory until Flush writes them all in one transaction, so a crash
// at any point leaves the store as it was at the last Flush. Closing the store flushes.
class PreferenceStore {
public:
    // The data folder of the user: $XDG_DATA_HOME/quoxle, else ~/.local/share/quoxle.
    static std::filesystem::path DefaultDirectory();
    static constexpr const char* FILE_NAME = "preferences.sqlite";
    // Copies of files that failed their check, kept beside the store; older ones are removed.
    static constexpr int MAX_SET_ASIDE_COPIES = 5;

    struct OpenOptions {
        // How long a store locked by another program is waited for, at open and at each Flush.
        int busyTimeoutMs = 2000;
    };

    // Opens (creating it and its folder if needed) the store in the given file; never throws.
    // - A file that does not open, fails its integrity check or is not shaped like a store is
    //   moved aside under a new timestamped name (the last MAX_SET_ASIDE_COPIES are kept), the
    //   entries that can still be read from it are copied into a fresh store, and a warning says
    //   so.
    // - A file locked by another program beyond the busy timeout, or in use by another running
    //   instance of the game, is left untouched: the store starts from what can be read of it
    //   now and keeps its changes in memory (IsSaving() is false), with a warning.
    // - When no store can be made there at all (a read-only folder), the preferences live in
    //   memory for the run, with a warning.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file);
    static std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& file,
                                                     const OpenOptions& options);
    // A store that lives in memory only (tests, and the fallback above).
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holding a value of another type reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);
    // A number stored as an int, a float or a text that is a whole finite number; nullopt for
    // anything else (absent, null, a blob, other text).
    std::optional<double> GetNumber(const std::string& key);

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Writes every change since the last Flush in one transaction. When the file is locked beyond
    // the busy timeout the changes stay pending (and readable) and the next Flush tries again.
    // Inside a FlushGroup, the write waits for the end of the outermost group.
    void Flush();
    // Whether changes still wait for a Flush that succeeds.
    bool HasPendingChanges() const { return !_pending.empty(); }
    // Whether the last Flush could not write (the file locked meanwhile); the next one tries again.
    bool IsFlushFailing() const { return _flushFailed; }

    // Makes the flushes of a sequence of changes one transaction: every Flush inside the group is
    // held back and the group's end flushes once, so a crash leaves all of it or none of it.
    class FlushGroup {
    public:
        explicit FlushGroup(PreferenceStore& store) : _store(&store) { ++_store->_groupDepth; }
        ~FlushGroup();
        FlushGroup(const FlushGroup&) = delete;
        FlushGroup& operator=(const FlushGroup&) = delete;

    private:
        PreferenceStore* _store;
    };

    // False when changes are not written to a file: an in-memory store, or one opened beside
    // another running instance or on a file another program kept locked.
    bool IsSaving() const { return _saving; }
    // A store opened beside another running instance or on a locked file tries once, without
    // waiting, to take the file. When it can, and the file still holds what this run read from
    // it, this run's changes are written and the store saves to the file from then on. When
    // another writer saved meanwhile, its save stays: this run never saves (with a warning).
    // Returns IsSaving().
    bool RetrySaving();
    // Whether RetrySaving may still make the store save: it began as a copy of a file that
    // nobody has saved over since.
    bool CanRetrySaving() const { return !_saving && !_snapshotOf.empty() && !_isOverwritten; }
    // Changes of this run that are not in a file.
    bool HasUnsavedChanges() const { return !_saving && !_changedHere.empty(); }
    const std::filesystem::path& File() const { return _file; }

private:
    using Value = std::variant<std::int64_t, double, std::string>;

    PreferenceStore(sqlite3* db, std::filesystem::path file, bool saving, int instanceLock);
    // A store in memory holding the entries that can be read from the file now.
    static std::unique_ptr<PreferenceStore> OpenSnapshot(const std::filesystem::path& file,
                                                         int busyTimeoutMs, int instanceLock);

    // The value under key: the pending change if there is one, else the stored row; nullopt
    // when absent (or deleted).
    std::optional<Value> Read(const std::string& key);
    std::optional<Value> ReadStored(const std::string& key);
    // Writes the pending changes in one transaction; the keys written are added to written.
    bool WritePending(std::vector<std::string>& written);
    void Change(const std::string& key, std::optional<Value> value);

    sqlite3* _db;
    std::filesystem::path _file;
    bool _saving;
    int _instanceLock;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _prepareError;
    int _groupDepth = 0;
    bool _flushFailed = false;
    // Changes not yet written; an empty optional deletes the key.
    std::map<std::string, std::optional<Value>> _pending;
    // A store that began as a copy of this file, which it could not take.
    std::filesystem::path _snapshotOf;
    int _busyTimeoutMs = 0;
    // For such a store: what the file held when this run read it, the keys this run changed,
    // and whether another writer saved over it since.
    std::map<std::string, std::optional<Value>> _onDisk;
    std::set<std::string> _changedHere;
    bool _isOverwritten = false;
};

}  // namespace engine
