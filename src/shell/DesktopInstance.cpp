/*
 * Lets one game at a time use a data folder, by an flock on a file there that also holds the
 * owner's process id. A later start that finds the lock taken signals that process and gives up;
 * the owner's listener thread turns the signal into a call to bring the application forward.
 * Application pointer and listener share a mutex.
 */
#include "shell/DesktopInstance.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"

namespace {

constexpr int REQUEST_SIGNAL = SIGUSR1;

sigset_t RequestSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, REQUEST_SIGNAL);
    return set;
}

// The running game that holds the lock, as it wrote itself into the file.
pid_t HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    const long pid = std::strtol(text, nullptr, 10);
    // For kill, 0 and negative numbers mean process groups and 1 is init, so none of them may pass
    // as a holder.
    return pid > 1 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

// Null means another game holds the folder and was signalled, so the caller should not go on. An
// instance made with -1 runs without a lock or listener.
std::unique_ptr<DesktopInstance> DesktopInstance::Claim(const std::filesystem::path& dataDir) {
    std::error_code ignored;
    std::filesystem::create_directories(dataDir, ignored);
    const std::filesystem::path file = dataDir / LOCK_FILE_NAME;
    // Without O_TRUNC, since that would wipe the holder's id before the lock is tried. O_CLOEXEC
    // keeps a launched program from inheriting the descriptor and the lock with it.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::Warning("Cannot make " + file.string() + " (" + std::strerror(errno) +
                             "): a second game on this data folder will not be stopped");
        return std::unique_ptr<DesktopInstance>(new DesktopInstance(-1));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may change it.
        const pid_t holder = errno == EWOULDBLOCK ? HolderOf(fd) : 0;
        close(fd);
        if (holder == 0) {
            engine::Log::Warning("Cannot lock " + file.string() + ": going on");
            return std::unique_ptr<DesktopInstance>(new DesktopInstance(-1));
        }
        kill(holder, REQUEST_SIGNAL);
        return nullptr;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        engine::Log::Warning("Cannot write " + file.string() +
                             ": a later start cannot ask "
                             "this game to come forward");
    }
    // Every thread started from here on inherits the mask: only the listener takes the signal.
    const sigset_t signal = RequestSignal();
    pthread_sigmask(SIG_BLOCK, &signal, nullptr);
    auto instance = std::unique_ptr<DesktopInstance>(new DesktopInstance(fd));
    instance->_listener = std::thread([self = instance.get()] {
        const sigset_t wanted = RequestSignal();
        while (true) {
            int received = 0;
            if (sigwait(&wanted, &received) != 0)
                continue;
            if (self->_stopping.load())
                return;
            // Held during the call, so BringForward(nullptr) returns only once the listener is
            // done with the application.
            const std::lock_guard<std::mutex> guard(self->_applicationMutex);
            if (self->_application != nullptr)
                self->_application->BringToFrontSoon();
        }
    });
    return instance;
}

DesktopInstance::~DesktopInstance() {
    BringForward(nullptr);
    if (_listener.joinable()) {
        // Set before the signal: otherwise the listener could wake, see false and wait again, and
        // join would never return.
        _stopping.store(true);
        pthread_kill(_listener.native_handle(), REQUEST_SIGNAL);
        _listener.join();
    }
    if (_lock >= 0)
        close(_lock);
}

void DesktopInstance::BringForward(engine::Application* application) {
    const std::lock_guard<std::mutex> guard(_applicationMutex);
    _application = application;
}
