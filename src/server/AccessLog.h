#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace server {

// One line per request: UTC time, method, path without the query, status and duration.
class AccessLog {
public:
    // An empty sink writes each line to standard error in one write, so lines of several
    // threads never interleave.
    AccessLog(std::function<void(std::string_view)> sink, bool enabled);

    void Write(std::string_view verb, std::string_view path, unsigned status,
               std::chrono::nanoseconds duration) const;

private:
    std::function<void(std::string_view)> _sink;
    bool _enabled;
};

}  // namespace server
