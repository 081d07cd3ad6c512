#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "server/AnswerHead.h"
#include "server/RequestTarget.h"
#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"
#include "server/ServiceMethod.h"

namespace server {

// Turns one request into one answer. What the request line and headers decide (the address,
// the method, the client's version, maintenance, the write limit) is decided before the body
// is read; what needs the store runs on the store threads, never on an event loop; answers
// that need nothing of the store, and cached list pages, are given at once.
class RequestHandler {
public:
    using Clock = std::chrono::steady_clock;

    struct Outcome {
        ServiceMethod method = ServiceMethod::Unknown;
        unsigned status = 200;
        // Ready to send: successful answers of the client's methods are scrambled already.
        std::string body;
        std::string_view contentType = "text/plain; charset=utf-8";
        std::string_view cacheControl = "no-store";
        // 405: the one verb the address takes.
        std::string_view allow;
        // 429: seconds until the next write would be taken.
        unsigned retryAfter = 0;
        // Files of the web root: their form's coding and tag, and the fields the form depends on.
        std::string_view contentEncoding;
        std::string_view etag;
        std::string_view vary;
        // A cached answer, ready to send: its head and body stand in for the fields above.
        std::shared_ptr<const ReadyAnswer> ready;

        static Outcome Text(ServiceMethod method, unsigned status, std::string body) {
            Outcome outcome;
            outcome.method = method;
            outcome.status = status;
            outcome.body = std::move(body);
            return outcome;
        }
    };

    // A request whose line and headers passed the checks.
    struct Screened {
        ServiceMethod method = ServiceMethod::Unknown;
        HttpVerb verb = HttpVerb::Get;
        RequestTarget target;
        std::string client;
        // The request names a client of a proxy (believed or not).
        bool forwarded = false;
        // The target as received; good while Answer runs.
        std::string_view received;
    };

    // The header fields a file of the web root is answered by.
    struct FileConditions {
        std::string_view acceptEncoding;
        std::string_view ifNoneMatch;
    };

    explicit RequestHandler(ServiceContext& context) : _context(context) {}

    std::variant<Outcome, Screened> Screen(HttpVerb verb, std::string_view target,
                                           std::string client, bool forwarded,
                                           const FileConditions& conditions);
    // The answer now, or nothing when the request went to the store threads: reply is then
    // called once, from one of them, by the deadline or soon after it.
    std::optional<Outcome> Answer(Screened request, std::string body, Clock::time_point deadline,
                                  std::function<void(Outcome)> reply);
    // The answer of a GET of the target without a body when it is a list page this loop found
    // in the cache before and the page is still good: the target is not read again.
    std::optional<Outcome> Remembered(std::string_view target, Clock::time_point now);

    static Outcome Busy(ServiceMethod method);

private:
    Outcome Finish(ServiceMethod method, ServiceAnswer answer) const;
    static Outcome FileAnswer(const WebFiles::File& file, const FileConditions& conditions);
    ProtocolStep Dispatch(StoreSlot& slot, const Screened& request, const std::string& body);
    // Hands a checked write to the writer; reply is called once its group has committed.
    void Write(ServiceMethod method, ProtocolWrite write, Clock::time_point deadline,
               std::function<void(Outcome)> reply);
    std::string MetricsText() const;
    void Remember(std::string_view target, ServiceMethod method, AnswerCache::Hit hit);

    struct Memory {
        ServiceMethod method;
        AnswerCache::Hit hit;
    };
    struct TargetHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    ServiceContext& _context;
    // Of this loop only, so never locked: targets of pages found in the cache.
    std::unordered_map<std::string, Memory, TargetHash, std::equal_to<>> _remembered;
    std::string _memoryKey;
};

}  // namespace server
