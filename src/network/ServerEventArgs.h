#pragma once

#include <cstdint>
#include <string>

#include "network/ServerMethodEnum.h"

// Numbers the client's requests from 1 in the order they are started; 0 is no request (an outcome
// raised by hand).
using ServerRequestId = std::uint64_t;

// The records of the online client's three outcome events.

struct ServerReturnedValueEventArgs {
    ServerMethodEnum ServerMethod;
    // The unscrambled answer body.
    std::string ReturnedValue;
    ServerRequestId Request = 0;
};

struct ServerReturnedErrorEventArgs {
    std::string MethodName;
    // Ready to show: the service's own text, else a localisation key.
    std::string ErrorMessage;
    ServerRequestId Request = 0;
};

struct ServerTimedOutEventArgs {
    std::string MethodName;
    ServerRequestId Request = 0;
};
