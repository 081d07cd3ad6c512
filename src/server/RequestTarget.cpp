/*
 * Takes a request target apart into decoded path segments and query parameters, and finds the verb
 * and path in raw request bytes for the log. Parse cuts at the '?' first and decodes afterwards,
 * so an escaped '?' or '/' cannot move a boundary. PathOf and RequestLineOf return views into the
 * caller's bytes, which must outlive them, while Parse returns strings of its own.
 */
#include "server/RequestTarget.h"

#include <algorithm>

#include "server/PercentDecoding.h"

namespace server {
namespace {

// A path of 16 segments parses; a 17th makes Parse refuse the whole target.
constexpr std::size_t kMaxSegments = 16;

// The characters of a method name.
bool IsTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::string_view RequestTarget::PathOf(std::string_view target) {
    // Without a '?', find gives npos and substr keeps the whole target.
    return target.substr(0, target.find('?'));
}

std::optional<RequestTarget> RequestTarget::Parse(std::string_view target) {
    if (target.empty() || target.front() != '/') {
        return std::nullopt;
    }
    const std::string_view path = PathOf(target);
    RequestTarget result;

    std::string_view rest = path.substr(1);
    // "/a/" leaves rest empty after its slash and ends the loop; "/a//b" leaves "/b", whose empty
    // raw is refused.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view raw = rest.substr(0, slash);
        // A trailing slash is tolerated; an empty segment inside the path is not.
        if (raw.empty() && slash != std::string_view::npos) {
            return std::nullopt;
        }
        if (!raw.empty()) {
            auto segment = PercentDecode(raw, PercentText::PathSegment);
            // "a%2Fb" would decode to a segment holding a slash, which no longer matches how the
            // path was split.
            if (!segment || segment->find('/') != std::string::npos ||
                result.segments.size() == kMaxSegments) {
                return std::nullopt;
            }
            result.segments.push_back(std::move(*segment));
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }

    // A shorter path means a '?' was found at path.size(); the + 1 steps over it.
    if (path.size() < target.size()) {
        auto query = FormData::Parse(target.substr(path.size() + 1));
        if (!query) {
            return std::nullopt;
        }
        result.query = std::move(*query);
    }
    return result;
}

std::optional<LoggedRequestLine> RequestLineOf(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    const std::size_t space = line.find(' ');
    // npos must be ruled out before space is used as an iterator offset.
    if (space == 0 || space == std::string_view::npos ||
        !std::all_of(line.begin(), line.begin() + space, IsTokenCharacter)) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(space + 1);
    // "GET /a?t=1 HTTP/1.1" gives "GET" and "/a".
    const std::string_view path = RequestTarget::PathOf(rest.substr(0, rest.find(' ')));
    if (path.empty()) {
        return std::nullopt;
    }
    return LoggedRequestLine{line.substr(0, space), path};
}

const std::string* RequestTarget::Parameter(std::string_view name) const {
    return query.Field(name);
}

}  // namespace server
