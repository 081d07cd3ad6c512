/*
 * Turns enumeration values into text for logs and events. Method names come from a table indexed
 * by the enumeration's number, so both must keep the same order.
 */
#include "model/LevelServiceProtocol.h"
#include "network/ServerMethodEnum.h"
#include "network/ServerStatusEnum.h"

std::string ServerMethodName(ServerMethodEnum method) {
    // A negative value becomes a huge index, fails the range test and is given as its number.
    const auto index = static_cast<std::size_t>(method);
    return index < LevelServiceProtocol::NB_METHODS
               ? std::string(LevelServiceProtocol::METHOD_NAMES[index])
               : std::to_string(static_cast<int>(method));
}

std::string ServerStatusName(ServerStatusEnum status) {
    switch (status) {
        case ServerStatusEnum::Unavailable:
            return "Unavailable";
        case ServerStatusEnum::Available:
            return "Available";
        case ServerStatusEnum::UnderMaintenance:
            return "UnderMaintenance";
    }
    return std::to_string(static_cast<int>(status));
}
