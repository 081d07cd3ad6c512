#pragma once

namespace server {

// The CPUs this process may really use: those of its affinity mask, fewer when a cgroup CPU
// quota allows less (a container given 2 CPUs on a 64-core machine). At least 1.
unsigned UsableCpuCount();

}  // namespace server
