#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/HttpTestClient.h"
#include "server/LevelService.h"
#include "server/LevelStoreFactory.h"
#include "server/Scrambler.h"
#include "server/ServerSettings.h"
#include "server/TestDatabase.h"

namespace server::test {

// A real level service on a loopback port over a fresh database, and a client that speaks the
// game's protocol to it.
class ServiceTestFixture : public ::testing::Test {
protected:
    static ServerSettings TestSettings();

    void SetUp() override { Start(TestSettings()); }
    void TearDown() override { service.Stop(); }
    void Start(ServerSettings settings);
    void Restart(ServerSettings settings);

    // The query suffix of the current client.
    static std::string Suffix() { return "?t=12.5&p=QXDESKTOP1&v=351"; }
    // A GET of a client method; a 200 body is unscrambled.
    HttpReply Call(const std::string& path) const;
    HttpReply CallPost(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& form) const;

    std::string NewPlayer() const;
    // Posts a level and returns its number; fails the test when it is refused.
    int PostLevel(const nlohmann::json& level) const;
    nlohmann::json List(const std::string& path) const;
    // The level as "search" shows it once done(level) holds, or after about 5 s.
    nlohmann::json WaitForLevel(const std::string& number,
                                const std::function<bool(const nlohmann::json&)>& done) const;

    // A 3 x 3 level of world 1: ships 0 and 1 in the bottom row, the aliens shifted right by
    // one; "L0" solves it in one move, "R0R0" in two, "U1D1L0" in three.
    static nlohmann::json SmallLevel(const std::string& creatorId,
                                     const std::string& solution = "R0R0");
    // The index-th of 2,700 different valid levels of world 1 (an identical level posted again
    // by its creator is the same level).
    static nlohmann::json DistinctLevel(const std::string& creatorId, int index);

    TestDatabase database;
    LevelService service{OpenLevelStore};
    ServerSettings settings;
    std::unique_ptr<HttpTestClient> client;
    Scrambler scrambler{ServerSettings{}.scrambleOffset, ServerSettings{}.scramblePeriod};
};

}  // namespace server::test
