#pragma once

#include <string>
#include <vector>

#include "server/StoredLevel.h"

namespace server {

// The level objects the client reads, written straight to text (lists are the hot path):
// "N", "WI", "NR", "NC", "GM", "SM", "S", "CI", "CN", "CD", "SI", "SN" and "SD" once a player
// holds the best solution, "HI", "RA", "RN", "DN". The text is ASCII: everything else is
// written as \u escapes, as the answer scrambling needs.
std::string LevelPayload(const StoredLevel& level);
std::string LevelListPayload(const std::vector<StoredLevel>& levels);

}  // namespace server
