#include "server/SqliteCheckpointer.h"

#include <pthread.h>
#include <sqlite3.h>


#include "server/LevelStore.h"

namespace server {
namespace {

// New WAL frames (pages of about 4 KiB) that make a pass worth its two syncs.
constexpr int kPassFrames = 1000;

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (path.starts_with("file:") ? SQLITE_OPEN_URI : 0);
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = _db == nullptr ? "out of memory" : sqlite3_errmsg(_db);
        sqlite3_close_v2(_db);
        throw StoreError("sqlite: cannot open " + path + " for checkpoints: " + message);
    }
    // A first read opens the WAL and its index on this connection.
    if (sqlite3_exec(_db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        const std::string message = sqlite3_errmsg(_db);
        sqlite3_close_v2(_db);
        throw StoreError("sqlite: cannot read " + path + " for checkpoints: " + message);
    }
    _thread = std::thread([this] { Loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    sqlite3_close_v2(_db);
}

void SqliteCheckpointer::Offer(int walFrames, bool urgent) {
    {
        std::lock_guard lock(_mutex);
        if (walFrames < _passedAt) {
            // The WAL started over.
            _passedAt = 0;
            _finishedAt = 0;
        }
        _offered = walFrames;
        _urgent = _urgent || urgent;
        if (!_urgent && _offered - _passedAt < kPassFrames) {
            return;
        }
    }
    _wake.notify_one();
}

bool SqliteCheckpointer::HasPassedSince(int walFrames, int frames) {
    std::lock_guard lock(_mutex);
    return !_running && _finishedAt >= frames && _finishedAt <= walFrames;
}

void SqliteCheckpointer::Loop() {
    pthread_setname_np(pthread_self(), "quoxle-ckpt");
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] {
            return _stopping || _urgent || _offered - _passedAt >= kPassFrames;
        });
        if (_stopping) {
            return;
        }
        const int start = _offered;
        _passedAt = start;
        _urgent = false;
        _running = true;
        lock.unlock();
        Pass();
        lock.lock();
        _running = false;
        _finishedAt = start;
    }
}

void SqliteCheckpointer::Pass() {
    // Passive: takes no lock a writer or reader waits for; copies what no reader still needs.
    // A failure (the writer's own checkpoint running, a full disk) is left for the next pass.
    int logged = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) !=
        SQLITE_OK) {
        return;
    }
    // SQLite syncs the database only when no commit came during the pass, which under load is
    // never: syncing here spares the writer's own checkpoint most of that work.
    sqlite3_file* file = nullptr;
    if (copied > 0 &&
        sqlite3_file_control(_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
        file != nullptr && file->pMethods != nullptr) {
        file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    }
}

}  // namespace server
