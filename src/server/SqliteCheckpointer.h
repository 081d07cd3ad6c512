#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

// Copies the WAL of one SQLite file back into the database on a thread and connection of its
// own, and syncs the database after each pass. A checkpoint makes two syncs, which on a busy
// disk take from milliseconds to a second: here they never hold up a commit. Passive passes
// cannot empty a WAL that is written all the time; they leave the writer's own checkpoint at
// the WAL's bound little to copy and little to sync.
class SqliteCheckpointer {
public:
    // path as SQLite opens it: a file name or a "file:" URI. Throws StoreError.
    explicit SqliteCheckpointer(const std::string& path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // From the writer: the WAL holds this many frames now. Starts a pass when enough of them
    // were written since the last one began, or when urgent at once unless one runs; never
    // waits.
    void Offer(int walFrames, bool urgent);
    // True when no pass runs and the last one began once the WAL, now of walFrames frames,
    // had reached `frames`: it copied all but what came during its run.
    bool HasPassedSince(int walFrames, int frames);

private:
    void Loop();
    void Pass();

    sqlite3* _db = nullptr;
    std::mutex _mutex;
    std::condition_variable _wake;
    // The WAL's size when the writer last offered, and when the last pass began.
    int _offered = 0;
    int _passedAt = 0;
    bool _urgent = false;
    bool _running = false;
    // The WAL's size when the last finished pass began.
    int _finishedAt = 0;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace server
