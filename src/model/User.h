#pragma once

#include <string>

#include "model/LevelEnums.h"

// A player as other players see them: the level service's identifier and a display name.
class User {
public:
    User(std::string id, std::string displayName, UserIDType idType)
        : ID(std::move(id)), IDType(idType), DisplayName(std::move(displayName)) {}
    explicit User(std::string id) : ID(std::move(id)), DisplayName("User" + ID) {}

    void SetDisplayName(std::string name) { DisplayName = std::move(name); }

    std::string ID;
    UserIDType IDType = UserIDType::Internal;
    std::string DisplayName;
};
