#pragma once

#include "server/LevelProtocol.h"
#include "server/LevelStore.h"
#include "server/RequestTarget.h"
#include "server/ServiceContext.h"
#include "server/ServiceExchange.h"
#include "server/ServiceMethod.h"

namespace server {

// Turns one request into one answer on one worker's store connection: finds the method of the
// address, refuses wrong clients, maintenance and floods, and answers every failure with a
// short text instead of letting it escape.
class RequestHandler {
public:
    struct Outcome {
        ServiceMethod method;
        ServiceAnswer answer;
    };

    RequestHandler(ServiceContext& context, LevelStore& store);

    Outcome Handle(const ServiceRequest& request);

private:
    ServiceAnswer Dispatch(ServiceMethod method, const RequestTarget& target,
                           const ServiceRequest& request);
    bool IsServedClient(const RequestTarget& target) const;

    ServiceContext& _context;
    LevelStore& _store;
    LevelProtocol _protocol;
};

}  // namespace server
