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

// The verb and path of a request line, as the access log shows them.
struct LoggedRequestLine {
    std::string_view verb;
    std::string_view path;
};

// The request line at the start of bytes the parser refused: it ends at a CR or an LF, its
// target at a space. Nothing when the bytes do not begin with a verb, a space and a path.
std::optional<LoggedRequestLine> RequestLineOf(std::string_view bytes);

}  // namespace server
