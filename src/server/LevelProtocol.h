#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "server/FormData.h"
#include "server/LevelStore.h"
#include "server/ServerSettings.h"
#include "server/ServiceExchange.h"
#include "server/ServiceMethod.h"

namespace server {

// The client's methods on one store connection. Every field is checked before the store sees
// it; every refusal is a 4xx answer with a short text the client can show as it is.
class LevelProtocol {
public:
    // One page of a list holds this many levels at most; the client offers a next page when it
    // gets more than 8.
    static constexpr int PAGE_SIZE = 9;
    // The longest list of unlocked levels a "my" request may name.
    static constexpr std::size_t MAX_LISTED_LEVELS = 1000;

    LevelProtocol(LevelStore& store, const ServerSettings& settings);

    ServiceAnswer CreateNewInternalUser();
    // segments: "level", the list kind, the player id (or the unlocked numbers for "my"), the
    // world id and the page number.
    ServiceAnswer GetList(ServiceMethod method, const std::vector<std::string>& segments);
    ServiceAnswer DownloadLevel(const std::string& number);
    ServiceAnswer SearchLevel(const std::string& number);
    ServiceAnswer PostLevel(const FormData& form);
    ServiceAnswer RateLevel(const FormData& form);
    ServiceAnswer PublishSolution(const FormData& form);

private:
    std::optional<ServiceAnswer> RefuseUnknownPlayer(const std::string* id);
    bool IsKnownPlayer(const std::string& id);

    LevelStore& _store;
    const ServerSettings& _settings;
    // Players are never removed, so a player once found stays found: lists by known players
    // skip the lookup. Bounded by starting over when full.
    std::unordered_set<std::string> _knownPlayers;
};

}  // namespace server
