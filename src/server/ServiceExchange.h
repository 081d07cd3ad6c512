#pragma once

#include <string>
#include <string_view>

namespace server {

enum class HttpVerb { Get, Post, Other };

// One request as the service sees it, independent of the HTTP library.
struct ServiceRequest {
    HttpVerb verb = HttpVerb::Get;
    std::string_view target;
    std::string_view body;
    std::string_view clientAddress;
};

// One answer. Successful answers of the client's methods are scrambled on the way out;
// refusals travel in the clear, since the client shows their text as it comes.
struct ServiceAnswer {
    unsigned status = 200;
    std::string body;
    bool scrambled = false;
    std::string_view contentType = "text/plain; charset=utf-8";
    // 429: seconds until the next write would be taken.
    unsigned retryAfter = 0;

    static ServiceAnswer Success(std::string body) { return {200, std::move(body), true}; }
    static ServiceAnswer Refusal(unsigned status, std::string message) {
        return {status, std::move(message), false};
    }
};

}  // namespace server
