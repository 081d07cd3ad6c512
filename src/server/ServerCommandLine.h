#pragma once

#include <string>

#include "server/ServerSettings.h"

namespace CLI {
class App;
}

namespace server {

// What `quoxle-server` was asked to do.
struct ServerCommandLine {
    ServerSettings settings;
    // Print the query plan of every list query and exit (the index check for operators).
    bool explain = false;
    // Write a copy of the database here and exit.
    std::string backupFile;

    // Gives app the service's options, read into this command line when it parses (so this
    // object must stay where it is until then); CommandLine::Parse runs it.
    void Describe(CLI::App& app);
};

}  // namespace server
