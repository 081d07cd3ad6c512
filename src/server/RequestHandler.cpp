/*
 * Takes a request from its address to its answer. Screen parses the address, finds the route or a
 * web file, and refuses wrong verbs, unserved clients and too frequent writes; what passes goes to
 * Answer. Answer replies at once to what needs no store and to cached list pages, and otherwise
 * submits a job to a store pool, where Dispatch calls the protocol. A write comes back from there
 * as a step that Write posts to the single writer, and its reply waits for the commit. Remember
 * and Remembered are a shortcut for repeated list requests, past both Screen and Answer.
 */
#include "server/RequestHandler.h"

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/CommandLine.h"
#include "model/LevelServiceProtocol.h"
#include "model/WorldFacts.h"
#include "server/FormData.h"
#include "server/ProtocolFields.h"

namespace server {
namespace {

// What an address leads to, and the one verb it accepts. FindRoute does not look at the request's
// verb; Screen compares it afterwards, so that a known address with the wrong verb gets 405 and
// not 404.
struct Route {
    ServiceMethod method;
    HttpVerb verb;
};

namespace Protocol = LevelServiceProtocol;

// The method of an address, by its segments; nothing when no address matches.
std::optional<Route> FindRoute(const std::vector<std::string>& s) {
    const std::size_t n = s.size();
    if (n == 1 && s[0] == Protocol::NEW_USER) {
        return Route{ServiceMethod::CreateNewInternalUser, HttpVerb::Get};
    }
    if (n == 1 && s[0] == Protocol::PING) {
        return Route{ServiceMethod::Ping, HttpVerb::Get};
    }
    if (n == 1 && s[0] == "ready") {
        return Route{ServiceMethod::Ready, HttpVerb::Get};
    }
    if (n == 1 && s[0] == Protocol::CONFIG) {
        return Route{ServiceMethod::Config, HttpVerb::Get};
    }
    if (n == 1 && s[0] == "metrics") {
        return Route{ServiceMethod::Metrics, HttpVerb::Get};
    }
    // The count is tested first because s[0] does not exist for an address without segments.
    // Everything below this line is under the level prefix.
    if (n == 0 || s[0] != Protocol::LEVEL) {
        return std::nullopt;
    }
    if (n == 1) {
        return Route{ServiceMethod::PostLevel, HttpVerb::Post};
    }
    if (n == 2 && s[1] == Protocol::RATE) {
        return Route{ServiceMethod::RateLevel, HttpVerb::Post};
    }
    if (n == 2 && s[1] == Protocol::SOLUTION) {
        return Route{ServiceMethod::PublishSolution, HttpVerb::Post};
    }
    if (n == 3 && s[1] == Protocol::GET) {
        return Route{ServiceMethod::DownloadLevel, HttpVerb::Get};
    }
    if (n == 3 && s[1] == Protocol::SEARCH) {
        return Route{ServiceMethod::SearchLevel, HttpVerb::Get};
    }
    // The last three segments of a list address are the player id, the world and the page, in the
    // order in which ListKey reads them. The exact counts here are what allow ListKey and Dispatch
    // to index the segments without checking again.
    if (n == 5) {
        if (s[1] == Protocol::RECENT) {
            return Route{ServiceMethod::GetRecentLevels, HttpVerb::Get};
        }
        if (s[1] == Protocol::TOP) {
            return Route{ServiceMethod::GetTopLevels, HttpVerb::Get};
        }
        if (s[1] == Protocol::USER) {
            return Route{ServiceMethod::GetUserLevels, HttpVerb::Get};
        }
        if (s[1] == Protocol::MY) {
            return Route{ServiceMethod::GetMyChallengeLevels, HttpVerb::Get};
        }
    }
    return std::nullopt;
}

// The methods that add to the store; each client address may call them only so often.
bool IsWrite(ServiceMethod method) {
    return method == ServiceMethod::CreateNewInternalUser || method == ServiceMethod::PostLevel ||
           method == ServiceMethod::RateLevel || method == ServiceMethod::PublishSolution;
}

// The player a write is made for, when its form names one.
std::optional<std::string> WriterOf(ServiceMethod method, const FormData& form) {
    if (method == ServiceMethod::PostLevel) {
        const std::string* level = form.Field("json");
        if (level == nullptr) {
            return std::nullopt;
        }
        const auto parsed = nlohmann::json::parse(*level, nullptr, false);
        // Text that does not parse gives a discarded value instead of an exception. It is not an
        // object, so it takes the same way out as an object without "CI".
        const auto creator = parsed.is_object() ? parsed.find("CI") : parsed.end();
        return creator != parsed.end() && creator->is_string()
                   ? std::optional(creator->get<std::string>())
                   : std::nullopt;
    }
    const std::string* player = form.Field("userId");
    return player != nullptr ? std::optional(*player) : std::nullopt;
}

// The service's own addresses, open to operators' tools without the client's suffix.
bool IsServiceAddress(ServiceMethod method) {
    return method == ServiceMethod::Config || method == ServiceMethod::Metrics ||
           method == ServiceMethod::Ready;
}

bool IsServedClient(const RequestTarget& target, const ServerSettings& settings) {
    const std::string* edition = target.Parameter("p");
    const std::string* version = target.Parameter("v");
    if (edition == nullptr || version == nullptr || *edition != settings.editionTag) {
        return false;
    }
    // The version must be a plain whole number: "12" is compared with the minimum, while "1.2"
    // does not parse and counts as not served.
    const auto number = ParseInteger(*version, 0, 999999999);
    return number && *number >= settings.minClientVersion;
}

// Targets remembered by one loop, at most.
constexpr std::size_t kRememberedTargets = 4096;

// What a loop remembers a target by: without the time the client puts first in its query ("t="
// and digits, points or commas), which no answer depends on and which changes at every request;
// any other target as it is. Such a key starts with a tab, which no target holds.
std::string_view MemoryKey(std::string_view target, std::string& scratch) {
    // "/x?t=12.5&p=a&v=3" becomes a tab followed by "/x?p=a&v=3", so the same request made a
    // second later finds the same entry. The edition and version stay in the key, so an answer
    // remembered for one client version is not given to another. The result may point into scratch
    // and holds only until scratch is next changed.
    const std::size_t query = target.find('?');
    if (query == std::string_view::npos || target.substr(query + 1, 2) != "t=") {
        return target;
    }
    const std::size_t value = query + 3;
    std::size_t end = value;
    while (end < target.size() && (std::isdigit(static_cast<unsigned char>(target[end])) != 0 ||
                                   target[end] == '.' || target[end] == ',')) {
        ++end;
    }
    // Something other than a time follows "t=", as in "t=12x" or a bare "t=", so the target is
    // kept whole: cutting it could give two different requests one key.
    if (end == value || (end < target.size() && target[end] != '&')) {
        return target;
    }
    scratch.assign("\t");
    scratch.append(target.substr(0, query + 1));
    if (end < target.size()) {
        scratch.append(target.substr(end + 1));
    }
    return scratch;
}

// The cache key of a list page that only the store can answer, or nothing for a list whose
// fields do not read (the protocol refuses it) or that is not cached. The unlocked lists are
// not: each player's is their own.
std::optional<std::pair<std::string, int>> ListKey(const RequestHandler::Screened& request,
                                                   int maxPage) {
    const std::vector<std::string>& s = request.target.segments;
    const char* kind = nullptr;
    switch (request.method) {
        case ServiceMethod::GetRecentLevels:
            kind = "r";
            break;
        case ServiceMethod::GetTopLevels:
            kind = "t";
            break;
        case ServiceMethod::GetUserLevels:
            kind = "u";
            break;
        default:
            return std::nullopt;
    }
    const auto world =
        ParseInteger(s[3], WorldFacts::FIRST_WORLD_ID, WorldFacts::LAST_PLAYABLE_WORLD_ID);
    const auto page = ParseInteger(s[4], 1, maxPage);
    // The player id must read even for the recent and top lists, whose key leaves it out.
    // Otherwise a malformed request would be answered from the cache instead of being refused by
    // the protocol.
    if (!world || !page || !ParsePlayerId(s[2])) {
        return std::nullopt;
    }
    // Recent and top are the same for every player.
    std::string key = std::string(kind) + "/" +
                      (request.method == ServiceMethod::GetUserLevels ? s[2] : std::string()) +
                      "/" + s[3] + "/" + s[4];
    return std::pair{std::move(key), *world};
}

}  // namespace

RequestHandler::Outcome RequestHandler::Busy(ServiceMethod method) {
    return Outcome::Text(method, 503, "The level service is busy, please try again later");
}

// Turns the protocol's answer into the outcome to send. The body is scrambled here, once; the list
// pages that Answer caches are taken from the finished outcome, so a cache hit does not scramble
// again.
RequestHandler::Outcome RequestHandler::Finish(ServiceMethod method, ServiceAnswer answer) const {
    Outcome outcome = Outcome::Text(method, answer.status, {});
    outcome.contentType = answer.contentType;
    outcome.retryAfter = answer.retryAfter;
    outcome.body =
        answer.scrambled ? _context.scrambler.Scramble(answer.body) : std::move(answer.body);
    return outcome;
}

RequestHandler::Outcome RequestHandler::FileAnswer(const WebFiles::File& file,
                                                   const FileConditions& conditions) {
    const bool hasGzip = !file.gzipped.body.empty();
    const bool gzipped = hasGzip && WebFiles::AcceptsGzip(conditions.acceptEncoding);
    const WebFiles::Form& form = gzipped ? file.gzipped : file.plain;
    // Compared with the tag of the form this client would get now, plain or gzipped, because the
    // two are different bytes with a tag each.
    const bool unchanged = WebFiles::NamesTag(conditions.ifNoneMatch, form.etag);
    Outcome outcome = Outcome::Text(ServiceMethod::WebFile, unchanged ? 304 : 200,
                                    unchanged ? std::string() : form.body);
    outcome.contentType = file.contentType;
    // Asked again at each visit, answered 304 when unchanged: the files' names stay the same
    // from one edition to the next, and a new edition's files must never meet an old one's.
    outcome.cacheControl = "no-cache";
    outcome.etag = form.etag;
    outcome.contentEncoding = gzipped && !unchanged ? "gzip" : "";
    // Named even when the plain form is sent: a shared cache must know that another
    // Accept-Encoding would have brought other bytes.
    outcome.vary = hasGzip ? "Accept-Encoding" : "";
    return outcome;
}

std::variant<RequestHandler::Outcome, RequestHandler::Screened> RequestHandler::Screen(
    HttpVerb verb, std::string_view target, std::string client, bool forwarded,
    const FileConditions& conditions) {
    // The order of the checks decides which refusal a request gets: the address first, then the
    // verb, the client's version, maintenance, and last the rate limits. A request turned away
    // earlier therefore uses up none of its address's write allowance.
    auto parsed = RequestTarget::Parse(target);
    if (!parsed) {
        return Outcome::Text(ServiceMethod::Unknown, 400, "Malformed address");
    }
    const auto route = FindRoute(parsed->segments);
    if (!route) {
        // Files are looked up only when no route matches, so a file cannot take the place of one
        // of the service's addresses.
        const WebFiles::File* file =
            verb == HttpVerb::Get ? _context.webFiles.Find(parsed->segments) : nullptr;
        if (file != nullptr) {
            return FileAnswer(*file, conditions);
        }
        return Outcome::Text(ServiceMethod::Unknown, 404, "Unknown address");
    }
    if (route->verb != verb) {
        Outcome refusal = Outcome::Text(route->method, 405, "Method not allowed here");
        refusal.allow = route->verb == HttpVerb::Get ? "GET" : "POST";
        return refusal;
    }
    if (!IsServiceAddress(route->method)) {
        if (!IsServedClient(*parsed, _context.settings)) {
            // Built as a success with this word as its body and not as an HTTP error, and passed
            // through Finish like the protocol's own answers.
            return Finish(route->method, ServiceAnswer::Success("WRONG_CLIENT_VERSION"));
        }
        if (_context.remoteConfig.ServerStatus() == RemoteConfig::STATUS_UNDER_MAINTENANCE) {
            // No body: the client then shows its own maintenance message.
            return Outcome::Text(route->method, 503, "");
        }
        unsigned retryAfter = 0;
        const auto now = RateLimiter::Clock::now();
        const std::string key = IsWrite(route->method) ? LimitKey(client) : std::string();
        // A new player has no id yet, so creation is charged to the second limiter under the
        // address and a bare newline, here and not in Dispatch, which charges other writes under
        // the address, a newline and the player. When the first limiter refuses, the second is not
        // asked and loses no token.
        if (IsWrite(route->method) &&
            (!_context.writeLimiter.Allow(key, now, &retryAfter) ||
             (route->method == ServiceMethod::CreateNewInternalUser &&
              !_context.playerWriteLimiter.Allow(key + "\n", now, &retryAfter)))) {
            Outcome refusal =
                Outcome::Text(route->method, 429, "Too many requests, please wait a moment");
            // A refused client is told to wait at least one second; zero would invite it to come
            // straight back.
            refusal.retryAfter = std::max(1u, retryAfter);
            return refusal;
        }
    }
    return Screened{route->method, verb, std::move(*parsed), std::move(client), forwarded, target};
}

// Returns the outcome when it is known at once, and then reply is not called. Returns nothing when
// the work went to a pool; the outcome then comes through reply, later and possibly on another
// thread, so callers must handle both ways.
std::optional<RequestHandler::Outcome> RequestHandler::Answer(Screened request, std::string body,
                                                              Clock::time_point deadline,
                                                              std::function<void(Outcome)> reply) {
    switch (request.method) {
        case ServiceMethod::Ping:
            return Finish(request.method, ServiceAnswer::Success("pong"));
        case ServiceMethod::Config: {
            // A request passed on by a proxy on this host also arrives from loopback, though its
            // player may be anywhere. It therefore counts as local only when it was not forwarded.
            auto document = _context.remoteConfig.Document(!request.forwarded &&
                                                           IsLoopbackAddress(request.client));
            if (!document) {
                _context.log.Error(
                    "config: a game on another host asked for the service's address, and none "
                    "is set: give --server-url or a ServerURL in the --config file");
                return Outcome::Text(request.method, 503,
                                     "The level service's address is not configured");
            }
            return Finish(request.method, {200, std::move(*document), false, "application/json"});
        }
        case ServiceMethod::Metrics:
            return Finish(request.method, {200, MetricsText(), false, "text/plain; version=0.0.4"});
        default:
            break;
    }
    const auto key = ListKey(request, _context.settings.maxPageNumber);
    AnswerCache::Ticket ticket;
    if (key) {
        if (auto hit = _context.cache.Find(key->first)) {
            Outcome outcome = Outcome::Text(request.method, 200, {});
            // The answer is copied before the hit is moved into Remember; the other way round, the
            // outcome would be left without it.
            outcome.ready = hit->answer;
            Remember(request.received, request.method, std::move(*hit));
            return outcome;
        }
        // Taken before the store is read and handed back with the page in Store, so that it dates
        // from before the read and not from after it.
        ticket = _context.cache.Take(key->second);
    }
    // The job can outlive this call, so it owns the request and the body. Both are moved from
    // here, which is why the lines below read the method through shared.
    auto shared =
        std::make_shared<std::pair<Screened, std::string>>(std::move(request), std::move(body));
    StorePool<StoreSlot>& pool =
        IsWrite(shared->first.method) ? *_context.writePool : *_context.pool;
    pool.Submit(
        [this, shared, reply = std::move(reply), deadline, key, ticket](StoreSlot* slot) {
            const ServiceMethod method = shared->first.method;
            // Without a slot there is no store to ask, and the client is told to try again.
            if (slot == nullptr) {
                reply(Busy(method));
                return;
            }
            Outcome outcome;
            std::optional<ListedPage> page;
            try {
                if (key) {
                    LevelProtocol::ListAnswer list =
                        slot->protocol.GetList(method, shared->first.target.segments);
                    outcome = Finish(method, std::move(list.answer));
                    page = std::move(list.page);
                } else {
                    ProtocolStep step = Dispatch(*slot, shared->first, shared->second);
                    if (auto* write = std::get_if<ProtocolWrite>(&step)) {
                        // From here the reply belongs to Write, which gives it once the writer is
                        // done. Going on to the reply at the end of the job would answer the
                        // request twice.
                        Write(method, std::move(*write), deadline, std::move(reply));
                        return;
                    }
                    outcome = Finish(method, std::move(std::get<ServiceAnswer>(step)));
                }
            } catch (const StoreError& error) {
                _context.log.Error(std::string(NameOf(method)) + ": " + error.what());
                outcome = Busy(method);
            } catch (const std::exception& error) {
                _context.log.Error(std::string(NameOf(method)) + ": " + error.what());
                outcome = Outcome::Text(method, 500, "Internal error");
            }
            // Only good list pages are cached; a refusal or a failure is worked out anew next
            // time. The body is copied into the cached answer before the outcome is moved into the
            // reply.
            if (page && outcome.status == 200) {
                _context.cache.Store(
                    key->first, ticket, std::move(*page),
                    std::make_shared<const ReadyAnswer>(outcome.status, outcome.contentType,
                                                        outcome.cacheControl, outcome.body));
            }
            reply(std::move(outcome));
        },
        deadline);
    return std::nullopt;
}

void RequestHandler::Write(ServiceMethod method, ProtocolWrite write, Clock::time_point deadline,
                           std::function<void(Outcome)> reply) {
    // Shared by the two functions below: the first fills it while it has the store, the second
    // reads it when the writer reports the end. On an error it is not read, since the write may
    // not have run.
    auto result = std::make_shared<ProtocolWrite::Result>();
    _context.writer->Post(
        [result, apply = std::move(write.apply)](LevelStore& store) { *result = apply(store); },
        [this, method, result, reply = std::move(reply)](std::exception_ptr error) {
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const StoreError& failure) {
                    _context.log.Error(std::string(NameOf(method)) + ": " + failure.what());
                    reply(Busy(method));
                } catch (const std::exception& failure) {
                    _context.log.Error(std::string(NameOf(method)) + ": " + failure.what());
                    reply(Outcome::Text(method, 500, "Internal error"));
                } catch (...) {
                    // An exception of any other type must still end in a reply, or the client
                    // would wait for nothing.
                    reply(Outcome::Text(method, 500, "Internal error"));
                }
                return;
            }
            // Committed: lists read from now on show the write.
            if (result->change) {
                // Done before the reply, so that a player who posts a level and asks for the list
                // on receiving the answer is not shown a page from before the post.
                _context.cache.Apply(std::move(*result->change));
            }
            _context.writer->AddLevels(result->newLevels);
            _context.writer->AddPlayers(result->newPlayers);
            reply(Finish(method, std::move(result->answer)));
        },
        deadline);
}

// Runs on a pool thread with a store slot. It gives either a finished answer or a write still to
// be applied, and lets exceptions through to Answer, which logs them and turns them into 503 or
// 500.
ProtocolStep RequestHandler::Dispatch(StoreSlot& slot, const Screened& request,
                                      const std::string& body) {
    LevelProtocol& protocol = slot.protocol;
    std::optional<FormData> form;
    if (request.verb == HttpVerb::Post) {
        form = FormData::Parse(body);
        if (!form) {
            return ServiceAnswer::Refusal(400, "Malformed form");
        }
    }
    if (form) {
        // The player is known only once the form is parsed, so this limit is applied here and not
        // in Screen. The key joins address and player: two players behind one address have an
        // allowance each, besides the address's common one.
        if (const auto player = WriterOf(request.method, *form)) {
            unsigned retryAfter = 0;
            if (!_context.playerWriteLimiter.Allow(LimitKey(request.client) + "\n" + *player,
                                                   RateLimiter::Clock::now(), &retryAfter)) {
                ServiceAnswer refusal =
                    ServiceAnswer::Refusal(429, "Too many requests, please wait a moment");
                refusal.retryAfter = std::max(1u, retryAfter);
                return refusal;
            }
        }
    }
    const std::vector<std::string>& segments = request.target.segments;
    switch (request.method) {
        case ServiceMethod::Ready:
            // A failing probe leaves by exception, and Answer reports it. A store that can only be
            // read still counts as ready, since lists and downloads can be served.
            slot.store.Probe();
            // A group that has run half the time-out is in trouble: its writes are about to
            // be answered 503.
            if (_context.writer->IsStuck(_context.settings.storeTimeout / 2)) {
                return ServiceAnswer::Refusal(503, "The store's writer is stuck");
            }
            if (_context.writer->IsFailing()) {
                return ServiceAnswer::Refusal(503, "The store fails writes");
            }
            return ServiceAnswer{200, _context.writer->IsWritable() ? "ready" : "ready, read-only",
                                 false};
        case ServiceMethod::CreateNewInternalUser:
            return protocol.CreateNewInternalUser();
        case ServiceMethod::GetRecentLevels:
        case ServiceMethod::GetTopLevels:
        case ServiceMethod::GetUserLevels:
        case ServiceMethod::GetMyChallengeLevels:
            // Reached only by lists without a cache key: a player's unlocked levels, and lists
            // whose fields do not read. The page that could be cached is dropped.
            return protocol.GetList(request.method, segments).answer;
        case ServiceMethod::DownloadLevel:
            return protocol.DownloadLevel(segments[2], request.client);
        case ServiceMethod::SearchLevel:
            return protocol.SearchLevel(segments[2]);
        case ServiceMethod::PostLevel:
            // The three routes from here on are POST only, and Screen lets no other verb reach
            // them, so form holds a value.
            return protocol.PostLevel(*form);
        case ServiceMethod::RateLevel:
            return protocol.RateLevel(*form);
        case ServiceMethod::PublishSolution:
            return protocol.PublishSolution(*form);
        default:
            break;
    }
    return ServiceAnswer::Refusal(404, "Unknown address");
}

// Called only for hits on the list cache. When the table is full and the key is new, everything is
// forgotten at once, which needs no record of age; the targets still in use come back at their
// next cache hit. A known key is replaced without clearing.
void RequestHandler::Remember(std::string_view target, ServiceMethod method, AnswerCache::Hit hit) {
    const std::string_view key = MemoryKey(target, _memoryKey);
    if (_remembered.size() >= kRememberedTargets && !_remembered.contains(key)) {
        _remembered.clear();
    }
    _remembered.insert_or_assign(std::string(key), Memory{method, std::move(hit)});
}

std::optional<RequestHandler::Outcome> RequestHandler::Remembered(std::string_view target,
                                                                  Clock::time_point now) {
    const auto found = _remembered.find(MemoryKey(target, _memoryKey));
    if (found == _remembered.end()) {
        return std::nullopt;
    }
    const AnswerCache::Hit& hit = found->second.hit;
    // Remembered answers skip Screen, so maintenance has to be checked again here, or repeated
    // requests would still get their lists during it. An entry is also dropped once it has expired
    // or the cache no longer holds its check to be current.
    if (!_context.cache.IsCurrent(hit.checked) || hit.expires <= now ||
        _context.remoteConfig.ServerStatus() == RemoteConfig::STATUS_UNDER_MAINTENANCE) {
        // The cache itself tells, and the next hit there is remembered again.
        _remembered.erase(found);
        return std::nullopt;
    }
    Outcome outcome = Outcome::Text(found->second.method, 200, {});
    outcome.ready = hit.answer;
    return outcome;
}

namespace {

// Writes one metric in the Prometheus text format: help, type, then the sample. The sample follows
// the name directly, so it must bring its own space or its labels: " 12" or "{version=\"1\"} 1".
void AppendMetric(std::string& text, std::string_view name, std::string_view help,
                  std::string_view type, std::string_view sample) {
    text.append("# HELP ").append(name).append(" ").append(help).append("\n");
    text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    text.append(name).append(sample).append("\n");
}

void AppendMetric(std::string& text, std::string_view name, std::string_view help,
                  std::string_view type, unsigned long long value) {
    AppendMetric(text, name, help, type, " " + std::to_string(value));
}

}  // namespace

// Answer calls this without a slot from a pool, so the metrics can still be read while every slot
// is taken. The level and player counts come from the writer, to which Write adds after each
// commit.
std::string RequestHandler::MetricsText() const {
    std::string text =
        _context.metrics.Render(_context.writer->Levels(), _context.writer->Players());
    AppendMetric(text, "quoxle_build_info", "The release that answers.", "gauge",
                 "{version=\"" + std::string(CommandLine::Version()) + "\"} 1");
    AppendMetric(text, "quoxle_log_lines_dropped_total",
                 "Log lines dropped because the log was full.", "counter", _context.log.Dropped());
    AppendMetric(text, "quoxle_connections", "Open connections.", "gauge",
                 _context.connections.Open());
    AppendMetric(text, "quoxle_connections_refused_total",
                 "Connections closed at once, over a cap.", "counter",
                 _context.connections.Refused());
    AppendMetric(text, "quoxle_download_pairs_forgotten_total",
                 "(Address, level) pairs forgotten before their recount time, the memory of "
                 "them being full.",
                 "counter", _context.downloads.Forgotten());
    AppendMetric(text, "quoxle_downloads_uncounted_total",
                 "Downloads not counted, too many levels waiting for the store.", "counter",
                 _context.downloads.Dropped());
    AppendMetric(text, "quoxle_write_groups_total", "Groups of writes committed.", "counter",
                 _context.writer->Groups());
    return text;
}

}  // namespace server
