#include "server/SqliteBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "server/LevelStore.h"
#include "server/SqliteStatement.h"

namespace server {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Made empty and private first: VACUUM INTO fills an empty file as it finds it.
void CreatePrivateFile(const std::string& target) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw StoreError(errno == EEXIST ? target + " exists already; give a new file"
                                         : "cannot create " + target + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

void BackUpSqliteDatabase(const std::string& source, const std::string& target) {
    std::error_code error;
    // Opening a missing file would create an empty database, and copy that.
    if (!std::filesystem::is_regular_file(source, error)) {
        throw StoreError("sqlite: no database at " + source);
    }
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(source.c_str(), &opened,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, Closer> db(opened);
    if (status != SQLITE_OK) {
        throw StoreError("sqlite: cannot open " + source + ": " +
                         (opened == nullptr ? "out of memory" : sqlite3_errmsg(opened)));
    }
    sqlite3_busy_timeout(db.get(), 5000);
    {
        SqliteStatement levels(db.get(),
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                               "name = 'levels'");
        levels.Step();
        if (levels.Int(0) != 1) {
            throw StoreError("sqlite: " + source + " is not a level store");
        }
    }
    CreatePrivateFile(target);
    try {
        // VACUUM INTO reads one snapshot, so writers beside it neither restart nor wait for it.
        SqliteStatement vacuum(db.get(), "VACUUM INTO ?1");
        vacuum.Bind(1, target).Execute();
    } catch (...) {
        std::filesystem::remove(target, error);
        throw;
    }
}

}  // namespace server
