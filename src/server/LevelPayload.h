#pragma once

#include <nlohmann/json.hpp>

#include "server/StoredLevel.h"

namespace server {

// The level object the client reads: "N", "WI", "NR", "NC", "GM", "SM", "S", "CI", "CN", "CD",
// "SI" and "SN" together with "SD" once a player holds the best solution, "HI", "RA", "RN", "DN".
nlohmann::json LevelPayload(const StoredLevel& level);

}  // namespace server
