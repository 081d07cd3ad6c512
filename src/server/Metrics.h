#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <string>

#include "server/ServiceMethod.h"

namespace server {

// Counters of the whole process, shared by every worker without locks, written out in the
// Prometheus text format at "metrics".
class Metrics {
public:
    void Record(ServiceMethod method, unsigned status, std::chrono::nanoseconds duration);
    std::string Render(long long levels, long long players) const;

private:
    // Upper bounds of the latency buckets, in seconds; the last bucket is +Inf. Fine around a
    // few milliseconds, where a target for the whole mix lies.
    // Most answers take tens of microseconds: the first buckets tell them apart.
    static constexpr std::array<double, 16> kBuckets = {
        0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0015, 0.002, 0.0025,
        0.005,   0.01,   0.025,   0.05,   0.1,   0.25,   0.5,   1.0};
    // Status classes 1xx to 5xx.
    static constexpr std::size_t kClasses = 5;

    struct PerMethod {
        std::array<std::atomic<unsigned long long>, kClasses> requests{};
        std::array<std::atomic<unsigned long long>, kBuckets.size() + 1> latency{};
        std::atomic<unsigned long long> latencyNanos{0};
    };

    std::array<PerMethod, SERVICE_METHOD_COUNT> _methods{};
};

}  // namespace server
