/*
 * Holds the lock with flock on a sibling file; the handle is the open descriptor, so closing it
 * gives the lock up.
 */
#include "engine/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

int InstanceLock::Take(const std::filesystem::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    std::filesystem::path lockFile = file;
    // Appends to the whole name: "save.dat" gives "save.dat.lock".
    lockFile += ".lock";
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return -1;
    }
    return fd;
}

void InstanceLock::Release(int handle) {
    if (handle >= 0) {
        close(handle);
    }
}

}  // namespace engine
