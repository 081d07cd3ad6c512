#pragma once

#include <string>

#include "network/ServerMethodEnum.h"

// The records of the online client's three outcome events.

struct ServerReturnedValueEventArgs {
    ServerMethodEnum ServerMethod;
    // The unscrambled answer body.
    std::string ReturnedValue;
};

struct ServerReturnedErrorEventArgs {
    std::string MethodName;
    // Ready to show: the service's own text, else a localisation key.
    std::string ErrorMessage;
};

struct ServerTimedOutEventArgs {
    std::string MethodName;
};
