/*
 * Counts answered requests and writes the totals out as Prometheus text. Record adds each answer
 * to its method's status class, one latency bucket and a running sum of nanoseconds. Render reads
 * the same atomics while workers go on recording, so its figures are not one snapshot: a request
 * may show in one family and not yet in another. Buckets are stored separately and summed up only
 * on output.
 */
#include "server/Metrics.h"

#include <charconv>
#include <cstdio>

namespace server {
namespace {

// Locale-independent: a host program may have set a decimal comma.
std::string Decimal(double value) {
    // to_chars writes no terminating null, so the string is built from the end pointer. The fixed
    // format gives 0.00005 rather than 5e-05.
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

}  // namespace

// The method is used as an index without a check, so it must lie below SERVICE_METHOD_COUNT.
void Metrics::Record(ServiceMethod method, unsigned status, std::chrono::nanoseconds duration) {
    PerMethod& counters = _methods[static_cast<std::size_t>(method)];
    // 404 gives 404 / 100 - 1 = 3, the 4xx slot. A status outside 100 to 599 is counted as 5xx.
    const std::size_t statusClass = status >= 100 && status < 600 ? status / 100 - 1 : kClasses - 1;
    counters.requests[statusClass].fetch_add(1, std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(duration).count();
    std::size_t bucket = 0;
    // Bounds are inclusive, as Prometheus's "le" demands: 0.005 s and 0.003 s both stop at index
    // 8. Anything over 1 s runs off the end into the extra +Inf slot.
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) {
        ++bucket;
    }
    counters.latency[bucket].fetch_add(1, std::memory_order_relaxed);
    counters.latencyNanos.fetch_add(static_cast<unsigned long long>(duration.count()),
                                    std::memory_order_relaxed);
}

std::string Metrics::Render(long long levels, long long players) const {
    std::string out;
    char line[256];
    out += "# HELP quoxle_requests_total Requests answered, by method and status class.\n";
    out += "# TYPE quoxle_requests_total counter\n";
    for (std::size_t m = 0; m < SERVICE_METHOD_COUNT; ++m) {
        const std::string_view name = SERVICE_METHOD_NAMES[m];
        for (std::size_t c = 0; c < kClasses; ++c) {
            // The names are string_views, hence the explicit length. Index 3 prints as "4xx".
            std::snprintf(line, sizeof line,
                          "quoxle_requests_total{method=\"%.*s\",code=\"%zuxx\"} %llu\n",
                          static_cast<int>(name.size()), name.data(), c + 1,
                          _methods[m].requests[c].load(std::memory_order_relaxed));
            out += line;
        }
    }
    out += "# HELP quoxle_request_errors_total Requests answered with a 4xx or 5xx status.\n";
    out += "# TYPE quoxle_request_errors_total counter\n";
    for (std::size_t m = 0; m < SERVICE_METHOD_COUNT; ++m) {
        const std::string_view name = SERVICE_METHOD_NAMES[m];
        // Indexes 3 and 4 are the 4xx and 5xx classes.
        const unsigned long long errors = _methods[m].requests[3].load(std::memory_order_relaxed) +
                                          _methods[m].requests[4].load(std::memory_order_relaxed);
        std::snprintf(line, sizeof line, "quoxle_request_errors_total{method=\"%.*s\"} %llu\n",
                      static_cast<int>(name.size()), name.data(), errors);
        out += line;
    }
    out += "# HELP quoxle_request_duration_seconds Time from a whole request to its answer.\n";
    out += "# TYPE quoxle_request_duration_seconds histogram\n";
    for (std::size_t m = 0; m < SERVICE_METHOD_COUNT; ++m) {
        const std::string_view name = SERVICE_METHOD_NAMES[m];
        unsigned long long cumulative = 0;
        for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
            // Prometheus buckets include all smaller ones: stored counts 2, 1, 0 are written as 2,
            // 3, 3.
            cumulative += _methods[m].latency[b].load(std::memory_order_relaxed);
            if (b < kBuckets.size()) {
                std::snprintf(
                    line, sizeof line,
                    "quoxle_request_duration_seconds_bucket{method=\"%.*s\",le=\"%s\"} %llu\n",
                    static_cast<int>(name.size()), name.data(), Decimal(kBuckets[b]).c_str(),
                    cumulative);
            } else {
                std::snprintf(
                    line, sizeof line,
                    "quoxle_request_duration_seconds_bucket{method=\"%.*s\",le=\"+Inf\"} %llu\n",
                    static_cast<int>(name.size()), name.data(), cumulative);
            }
            out += line;
        }
        // The count reuses the cumulative total instead of reading the atomics again, so it equals
        // the +Inf bucket just written even if a request is recorded meanwhile. The sum is turned
        // from nanoseconds into seconds.
        std::snprintf(
            line, sizeof line,
            "quoxle_request_duration_seconds_sum{method=\"%.*s\"} %s\n"
            "quoxle_request_duration_seconds_count{method=\"%.*s\"} %llu\n",
            static_cast<int>(name.size()), name.data(),
            Decimal(static_cast<double>(_methods[m].latencyNanos.load(std::memory_order_relaxed)) /
                    1e9)
                .c_str(),
            static_cast<int>(name.size()), name.data(), cumulative);
        out += line;
    }
    // The two totals come from the caller. The whole text must fit in the line buffer, as snprintf
    // cuts off what does not.
    std::snprintf(line, sizeof line,
                  "# HELP quoxle_levels Challenge levels stored.\n# TYPE quoxle_levels gauge\n"
                  "quoxle_levels %lld\n"
                  "# HELP quoxle_players Players registered.\n# TYPE quoxle_players gauge\n"
                  "quoxle_players %lld\n",
                  levels, players);
    out += line;
    return out;
}

}  // namespace server
