#pragma once

#include "model/Config.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "server/DownloadCounter.h"
#include "server/FormData.h"
#include "server/LevelStore.h"
#include "server/ListChange.h"
#include "server/ServerSettings.h"
#include "server/ServiceExchange.h"
#include "server/ServiceMethod.h"

namespace server {

// A write whose fields have passed the checks, for the store's one writer: applied in its next
// group on its connection, and answered once that group has committed.
struct ProtocolWrite {
    struct Result {
        ServiceAnswer answer;
        // What the write changed of the lists, if anything.
        std::optional<ListChange> change;
        long long newLevels = 0;
        long long newPlayers = 0;
    };
    std::function<Result(LevelStore&)> apply;
};

// A writing method's answer at once (a refusal), or the write that gives it.
using ProtocolStep = std::variant<ServiceAnswer, ProtocolWrite>;

// The client's methods on one store connection. Every field is checked before the store sees
// it; every refusal is a 4xx answer with a short text the client can show as it is. Reads run
// on the connection; writes are handed back as ProtocolWrite.
class LevelProtocol {
public:
    // One page of a list holds this many levels at most; the client offers a next page when it
    // gets more than 8.
    static constexpr int PAGE_SIZE = 9;
    // The longest list of unlocked levels a "my" request may name.
    static constexpr std::size_t MAX_LISTED_LEVELS = Config::MAX_LISTED_CHALLENGE_LEVELS;

    LevelProtocol(LevelStore& store, const ServerSettings& settings, DownloadCounter& downloads);

    ProtocolStep CreateNewInternalUser();
    struct ListAnswer {
        ServiceAnswer answer;
        // The page read from the store (not for unlocked lists, or pages past the last).
        std::optional<ListedPage> page;
    };
    // segments: "level", the list kind, the player id (or the unlocked numbers for "my"), the
    // world id and the page number. The player's id must be well formed; a player not seen
    // yet simply has no levels of their own.
    ListAnswer GetList(ServiceMethod method, const std::vector<std::string>& segments);
    // A read: the download is counted apart (DownloadCounter), so a store that cannot write
    // still serves its levels.
    ServiceAnswer DownloadLevel(const std::string& number, std::string_view client);
    ServiceAnswer SearchLevel(const std::string& number);
    ProtocolStep PostLevel(const FormData& form);
    ProtocolStep RateLevel(const FormData& form);
    ProtocolStep PublishSolution(const FormData& form);

private:
    // A well-formed id the store does not hold yet (given out by another database, a restored
    // backup, the game's own embedded service) is recorded on first sight, by the write that
    // sees it (IsRecorded false); a malformed one is refused.
    std::optional<ServiceAnswer> RefuseMalformedPlayer(const std::string* id);
    bool IsRecorded(const std::string& id);

    LevelStore& _store;
    const ServerSettings& _settings;
    DownloadCounter& _downloads;
    // Players are never removed, so a player once found stays found: lists by known players
    // skip the lookup. Bounded by starting over when full.
    std::unordered_set<std::string> _knownPlayers;
};

}  // namespace server
