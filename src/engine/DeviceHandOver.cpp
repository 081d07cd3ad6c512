#include <spawn.h>
#include <sys/wait.h>

#include "engine/Device.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {

bool Device::HandOver(const std::string& url) {
    pid_t pid = 0;
    const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
    int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr,
                             const_cast<char* const*>(arguments), environ);
    if (error != 0) {
        Log::Warning("Cannot open " + url + ": no URL opener");
        return false;
    }
    // The opener hands over to the browser and exits; reap it so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
