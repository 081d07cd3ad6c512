#pragma once

enum class LevelTypeEnum : int { Campaign = 0, Challenge = 1 };

// In order of merit.
enum class LevelStateEnum : int { Unresolved = 0, Resolved = 1, Stared = 2, Badged = 3 };

enum class RewardTypeEnum : int {
    DeparturePermitPoint = 0,  // play ticket
    LandingPermitPoint = 1,    // build ticket
    Hint = 2,                  // hint point
};

enum class UserIDType : int { Internal = 0, Facebook = 1 };
