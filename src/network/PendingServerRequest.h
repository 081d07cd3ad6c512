#pragma once

#include <memory>
#include <string>

#include "engine/HttpRequest.h"
#include "network/ServerEventArgs.h"
#include "network/ServerMethodEnum.h"

// One request on its way: what was sent, and how long it has waited in summed frame time.
struct PendingServerRequest {
    ServerRequestId id = 0;
    ServerMethodEnum method;
    std::string methodName;
    std::shared_ptr<engine::HttpRequest> handle;
    float elapsedTime = 0.0f;
    bool hasErrorOrTimedOut = false;
};
