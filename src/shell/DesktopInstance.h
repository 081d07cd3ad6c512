#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
class Application;
}

// The one windowed game of a data folder. A later start on the same folder asks this one to
// bring its window forward (SIGUSR1 to the process named in the folder's lock file) and stops,
// so that two windows never play, and save, one player's data.
class DesktopInstance {
public:
    static constexpr const char* LOCK_FILE_NAME = "quoxle.instance";

    // The instance, or none when another running game holds the data folder: that one has then
    // been asked to come forward. A folder where no lock can be made does not stop the start.
    // Call it before any other thread starts: it keeps SIGUSR1 for its own listener.
    static std::unique_ptr<DesktopInstance> Claim(const std::filesystem::path& dataDir);
    ~DesktopInstance();
    DesktopInstance(const DesktopInstance&) = delete;
    DesktopInstance& operator=(const DesktopInstance&) = delete;

    // From now on a later start brings this application's window to the front; none stops it
    // (before the application goes).
    void BringForward(engine::Application* application);

private:
    explicit DesktopInstance(int lock) : _lock(lock) {}

    int _lock = -1;
    std::mutex _applicationMutex;
    engine::Application* _application = nullptr;
    std::atomic<bool> _stopping{false};
    std::thread _listener;
};
