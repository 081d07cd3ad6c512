/*
 * FromEnvironment starts from default settings and hands their parts to three readers, which
 * overwrite a field only when its environment variable is set. The readers touch separate fields,
 * so their order does not matter.
 */
#include "userdata/PlayerDataSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "model/DebugHelper.h"

namespace {

void ReadPrivateKey(IntegrityKeys& keys) {
    const char* privateKey = std::getenv("QUOXLE_PREFERENCES_PRIVATE_KEY");
    if (privateKey == nullptr) {
        return;
    }
    // A variable that is set but empty is not null, so it needs its own test to keep the default
    // key.
    if (privateKey[0] == '\0') {
        DebugHelper::LogWarning("QUOXLE_PREFERENCES_PRIVATE_KEY is empty, the default key is used");
        return;
    }
    keys.PrivateKey = privateKey;
}

void ReadCheckKeys(IntegrityKeys& keys) {
    const char* checkKeys = std::getenv("QUOXLE_PREFERENCES_CHECK_KEYS");
    if (checkKeys == nullptr) {
        return;
    }
    std::vector<std::string> parts;
    std::string_view rest = checkKeys;
    // Cuts off the text before each comma; what follows the last one is added after the loop.
    // "a,b" gives two parts, and "a," also gives two, the second empty.
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos;
         rest.remove_prefix(comma + 1)) {
        parts.emplace_back(rest.substr(0, comma));
    }
    parts.emplace_back(rest);
    // The count is checked before the copy because CheckKeys has a fixed size. The keys are
    // replaced all together or not at all.
    bool wellFormed = parts.size() == keys.CheckKeys.size() &&
                      std::none_of(parts.begin(), parts.end(),
                                   [](const std::string& part) { return part.empty(); });
    if (!wellFormed) {
        DebugHelper::LogWarning(
            "QUOXLE_PREFERENCES_CHECK_KEYS must hold five keys separated by commas, the default "
            "keys are used");
        return;
    }
    std::copy(parts.begin(), parts.end(), keys.CheckKeys.begin());
}

void ReadGameService(engine::GameServiceSettings& settings) {
    if (const char* signIn = std::getenv("QUOXLE_GAME_SERVICE_SIGN_IN")) {
        // Any value other than "fail", even an empty one, sets SignInFails to false.
        settings.SignInFails = std::string_view(signIn) == "fail";
    }
    if (const char* userName = std::getenv("QUOXLE_GAME_SERVICE_USER_NAME")) {
        settings.UserName = userName;
    }
}

}  // namespace

PlayerDataSettings PlayerDataSettings::FromEnvironment() {
    PlayerDataSettings settings;
    ReadPrivateKey(settings.Keys);
    ReadCheckKeys(settings.Keys);
    ReadGameService(settings.GameService);
    return settings;
}
