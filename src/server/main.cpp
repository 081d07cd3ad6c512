#include <csignal>
#include <cstdio>
#include <exception>

#include "model/DebugHelper.h"
#include "server/LevelService.h"
#include "server/LevelStoreFactory.h"
#include "server/ServerCommandLine.h"

namespace {

int Explain(const server::ServerSettings& settings) {
    const auto store = server::OpenLevelStore(settings.databaseUrl);
    for (const std::string& plan : store->ExplainListQueries()) {
        std::printf("%s\n", plan.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerCommandLine command;
    try {
        command = server::ServerCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quoxle-server: %s\n%s", error.what(),
                     server::ServerCommandLine::Usage());
        return 2;
    }
    if (command.help) {
        std::printf("%s", server::ServerCommandLine::Usage());
        return 0;
    }

    // The signals are taken by this thread only (sigwait below); the worker threads started
    // later inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::LevelService service;
    try {
        if (command.explain) {
            return Explain(command.settings);
        }
        service.Start(command.settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quoxle-server: %s\n", error.what());
        return 1;
    }
    DebugHelper::Log("quoxle-server listening on " + command.settings.listenAddress + ":" +
                         std::to_string(service.Port()),
                     true);
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) {
            continue;
        }
        if (signal == SIGHUP) {
            service.ReloadConfig();
            continue;
        }
        DebugHelper::Log("quoxle-server stopping", true);
        service.Stop();
        return 0;
    }
}
