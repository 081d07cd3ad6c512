/*
 * Runs the level service as a process, or does one of two single tasks instead: printing the query
 * plans of the lists or backing up a SQLite database. The order in main matters: SIGPIPE is
 * ignored first, then the command line is parsed, the descriptor limit raised and the stop and
 * reload signals blocked, all before the service starts. The main thread then does nothing but
 * wait for those signals until one ends the process.
 */
#include <csignal>
#include <cstdio>
#include <exception>

#include <sys/resource.h>

#include <CLI/App.hpp>

#include "model/CommandLine.h"
#include "model/DebugHelper.h"
#include "server/ClientAddress.h"
#include "server/LevelService.h"
#include "server/LevelStoreFactory.h"
#include "server/ServerCommandLine.h"
#include "server/SqliteBackup.h"

namespace {

int Explain(const server::ServerSettings& settings) {
    const auto store = server::OpenLevelStore(settings.databaseUrl);
    for (const std::string& plan : store->ExplainListQueries()) {
        std::printf("%s\n", plan.c_str());
    }
    return 0;
}

int BackUp(const server::ServerSettings& settings, const std::string& file) {
    // The prefix also gives the length to cut off: "sqlite:/data/levels.db" becomes the path
    // "/data/levels.db". Any other URL ends with status 2, while a backup that throws ends with 1
    // through main's handler.
    constexpr std::string_view sqlite = "sqlite:";
    if (!settings.databaseUrl.starts_with(sqlite)) {
        std::fprintf(stderr,
                     "quoxle-server: --backup copies a SQLite database; back up PostgreSQL with "
                     "pg_dump\n");
        return 2;
    }
    server::BackUpSqliteDatabase(settings.databaseUrl.substr(sqlite.size()), file);
    std::printf("quoxle-server: backed up to %s\n", file.c_str());
    return 0;
}

// Connections are capped below the descriptor limit: take all the system allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Raises the soft limit to the hard one, which needs no privilege. If either call fails the
    // old limit stays and the start goes on.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A log reader that went away must not end the service: writes then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app(
        "The level service of the Quoxle sliding puzzle game: players, challenge "
        "levels, ratings and best solutions over HTTP, on SQLite or PostgreSQL.",
        "quoxle-server");
    server::ServerCommandLine command;
    command.Describe(app);
    // A status here means the run is already over, so main returns it before touching limits,
    // signals or the store.
    if (const auto status = CommandLine::Parse(app, argc, argv)) {
        return *status;
    }
    RaiseDescriptorLimit();

    // The signals are taken by this thread only (sigwait below); the worker threads started
    // later inherit the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Lives outside the try block because the signal loop below still needs it.
    server::LevelService service(server::OpenLevelStore);
    try {
        // Explain wins when both options are given; neither task starts the service.
        if (command.explain) {
            return Explain(command.settings);
        }
        if (!command.backupFile.empty()) {
            return BackUp(command.settings, command.backupFile);
        }
        service.Start(command.settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quoxle-server: %s\n", error.what());
        return 1;
    }
    DebugHelper::Log("quoxle-server listening on " +
                         server::EndpointText(command.settings.listenAddress, service.Port()),
                     true);
    for (;;) {
        int signal = 0;
        // On failure sigwait sets no signal, so the loop waits again rather than taking 0 for a
        // request to stop.
        if (sigwait(&signals, &signal) != 0) {
            continue;
        }
        if (signal == SIGHUP) {
            service.ReloadConfig();
            continue;
        }
        // SIGTERM and SIGINT are what remains of the set, and both stop the service in order
        // before the process ends.
        DebugHelper::Log("quoxle-server stopping", true);
        service.Stop();
        return 0;
    }
}
