/*
 * Takes the CPU count from the scheduler's affinity mask, or from the hardware when the mask
 * cannot be read, then lowers it to the cgroup quota if one is set.
 */
#include "server/CpuCount.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

namespace server {
namespace {

// cgroup v2 "cpu.max": "max 100000" or "200000 100000"; cgroup v1 quota and period files.
unsigned QuotaCpus() {
    std::ifstream v2("/sys/fs/cgroup/cpu.max");
    std::string quota;
    long long period = 0;
    if (v2 >> quota >> period) {
        if (quota == "max" || period <= 0) {
            // Zero means no quota, and the caller then leaves it out of the minimum.
            return 0;
        }
        // Rounds up, so "150000 100000" gives ceil(1.5) = 2 CPUs and a quota below one CPU still
        // gives 1.
        return static_cast<unsigned>(std::ceil(std::stod(quota) / static_cast<double>(period)));
    }
    std::ifstream v1Quota("/sys/fs/cgroup/cpu/cpu.cfs_quota_us");
    std::ifstream v1Period("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    long long q = 0;
    if (v1Quota >> q && v1Period >> period && q > 0 && period > 0) {
        // The same rounding in integers: 150000 and 100000 give 249999 / 100000 = 2.
        return static_cast<unsigned>((q + period - 1) / period);
    }
    return 0;
}

}  // namespace

unsigned UsableCpuCount() {
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        count = std::max(1, CPU_COUNT(&set));
    }
    try {
        const unsigned quota = QuotaCpus();
        if (quota > 0) {
            count = std::min(count, quota);
        }
    } catch (const std::exception&) {
        // An unreadable quota file: the affinity stands.
    }
    return std::max(1u, count);
}

}  // namespace server
