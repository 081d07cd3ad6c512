#pragma once

#include <string>

// Whether requests may be sent to the level service.
enum class ServerStatusEnum : int { Unavailable = 0, Available = 1, UnderMaintenance = 2 };

// The status's name; a value outside the enumeration gives its number.
std::string ServerStatusName(ServerStatusEnum status);
