#pragma once

#include <array>
#include <string>

#include "model/Config.h"

// The secrets digested with every protected preference. They are settings so that a build can
// use its own, but stored progress only reads back with the keys it was written with.
struct IntegrityKeys {
    std::string PrivateKey = Config::PREFERENCES_PRIVATE_KEY;
    std::array<std::string, 5> CheckKeys = {"1418af04", "20da0ae5", "9849c64a", "7a70f30d",
                                            "52c1014f"};
};
