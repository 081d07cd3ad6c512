#pragma once

// The platforms the player data tells apart: achievement identifiers, store links and the
// rating reminder depend on them.
enum class DevicePlatformEnum : int {
    Desktop = 0,
    Android = 1,
    IPhone = 2,
    IPad = 3,
    MacOS = 4,
    Windows = 5,
    Other = 6
};
