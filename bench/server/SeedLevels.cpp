// Fills a level store for the load test: a creator, players to rate with and levels in every
// world, written straight into the store. Prints a Lua table that the wrk scripts read.
#include <cstdio>
#include <exception>
#include <string>

#include "model/DateTime.h"
#include "server/LevelStoreFactory.h"
#include "server/ProtocolFields.h"

// Exits with 2 for bad arguments and 1 when an exception stops the seeding. The table is printed
// piece by piece, so after a failure standard output may hold an unfinished one: check the exit
// code before reading it.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quoxle-server-seed DATABASE_URL PLAYERS LEVELS_PER_WORLD\n");
        return 2;
    }
    const auto players = server::ParseInteger(argv[2], 1, 1000000);
    const auto levels = server::ParseInteger(argv[3], 1, 10000000);
    if (!players || !levels) {
        std::fprintf(stderr, "quoxle-server-seed: PLAYERS and LEVELS_PER_WORLD are counts\n");
        return 2;
    }
    try {
        const auto store = server::OpenLevelStore(argv[1]);
        const std::string date = DateTime::Now().ToIso8601();
        // Lies below the players' ids, which count up from 200000000000000000, so the creator
        // cannot collide with one.
        const std::string creator = "100000000000000001";
        store->CreatePlayer(creator, date);
        std::printf("return {\n  creator = \"%s\",\n  players = {\n", creator.c_str());
        for (int i = 0; i < *players; ++i) {
            const std::string id = std::to_string(200000000000000000LL + i);
            store->CreatePlayer(id, date);
            std::printf("    \"%s\",\n", id.c_str());
        }
        // Ends as the value returned for the last level of world 3. At least one level per world
        // is required above, so it is always assigned.
        int last = 0;
        for (int world = 1; world <= 3; ++world) {
            for (int i = 0; i < *levels; ++i) {
                // Levels differ only in their world; the 3 x 3 boards take nine characters each.
                last = store->InsertLevel({world, 3, 3, "01.......", ".01......", "U1D1U1D1L0", 5,
                                           creator, "Creator", date});
            }
        }
        std::printf("  },\n  last_level = %d,\n}\n", last);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quoxle-server-seed: %s\n", error.what());
        return 1;
    }
    return 0;
}
