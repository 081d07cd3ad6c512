#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/FormData.h"

namespace server {

// A request target split into decoded path segments and query parameters. "/level/get/12?t=1&v=3"
// gives the segments {"level", "get", "12"} and the parameters t and v.
struct RequestTarget {
    std::vector<std::string> segments;
    // Query parameters follow the form encoding.
    FormData query;

    // Nothing for a target that is not an absolute path, holds a malformed escape or a control
    // character, has an empty segment inside the path, or a query that does not parse.
    static std::optional<RequestTarget> Parse(std::string_view target);

    // The path as received, without the query: what the access log shows.
    static std::string_view PathOf(std::string_view target);

    const std::string* Parameter(std::string_view name) const;
};

}  // namespace server
