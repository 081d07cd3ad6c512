#pragma once

#include <string>
#include <vector>

#include "server/ServerSettings.h"

namespace server {

// What `quoxle-server` was asked to do.
struct ServerCommandLine {
    ServerSettings settings;
    // Print the query plan of every list query and exit (the index check for operators).
    bool explain = false;
    bool help = false;
    // Write a copy of the database here and exit.
    std::string backupFile;

    // Throws std::invalid_argument with a message that names the faulty option.
    static ServerCommandLine Parse(const std::vector<std::string>& arguments);
    static const char* Usage();
};

}  // namespace server
