/*
 * Supplies the identifier under which each platform's game service knows an achievement. One
 * constant table holds the defaults, and the constructor copies it into three arrays of strings
 * that settings can then change entry by entry. For picks the array by platform and the entry by
 * the achievement's integer value. AchievementName reads the constant table directly, so changed
 * settings do not alter the names it gives.
 */
#include "userdata/AchievementIdentifiers.h"

namespace {

// One row of the default table. Rows are found by the enumerator's integer value, so adding,
// removing or moving an enumerator needs the same change in the table. More rows than
// NB_ACHIEVEMENTS do not compile, but fewer do: the rows at the end would then hold null pointers,
// which must not be assigned to a std::string as the constructor does.
struct DefaultIdentifiers {
    const char* Name;
    const char* Android;
    const char* Apple;
};

// In the order of AchievementEnum. The Android and Apple identifiers belong to the game's accounts
// on those services; the local game service of the desktop knows achievements by name.
constexpr DefaultIdentifiers DEFAULTS[NB_ACHIEVEMENTS] = {
    {"NoviceChallenger", "PjA9cQoO9PNcTKVd2j", "grp.quoxle.achievement.noviceChallenger"},
    {"ExpertChallenger", "OSY13siHlISsLQynYj", "grp.quoxle.achievement.expertChallenger"},
    {"MasterChallenger", "Xvy4IXzPmsrKwE6vZX", "grp.quoxle.achievement.masterChallenger"},
    {"TerraVisitor", "gWltM7I82hGGYLgeSB", "grp.quoxle.achievement.terraVisitor"},
    {"TerraMaster", "2SC7v5X2rXFnEinDQs", "grp.quoxle.achievement.terraMaster"},
    {"LunaVisitor", "ogHRKBKdw5wkeqEwmY", "grp.quoxle.achievement.lunaVisitor"},
    {"LunaMaster", "5xEE831s94gntGuRE1", "grp.quoxle.achievement.lunaMaster"},
    {"ZygmaVisitor", "WnbLgsSsQ7AGoHNM7J", "grp.quoxle.achievement.zygmaVisitor"},
    {"ZygmaMaster", "mm9aCK9WmE0DCzBYc9", "grp.quoxle.achievement.zygmaMaster"},
    {"NoviceBuilder", "vtaEWaYnDcFWb8ugs4", "grp.quoxle.achievement.noviceBuilder"},
    {"ExpertBuilder", "UK2rkjwFWqkdSnDgh9", "grp.quoxle.achievement.expertBuilder"},
    {"MasterBuilder", "fZiKjExb1BHU4MCLud", "grp.quoxle.achievement.masterBuilder"},
    {"Perfectionnist", "EhGQH2fCfFIm4K1BQz", "grp.quoxle.achievement.perfectionnist"},
    {"Curious", "zoPBcWa6UUFsVtHQCb", "grp.quoxle.achievement.curious"},
    {"Tenacious", "Ku6FVtrziggBmQgN8z", "grp.quoxle.achievement.tenacious"},
    {"AliensBasher", "FUO7LkaGQKte9dBjWn", "grp.quoxle.achievement.aliensBasher"},
    {"Critic", "2rJevDoBr4KH2LnPqx", "grp.quoxle.achievement.critic"},
    {"Eraser", "FKnRBzyeFiqIAyY5pm", "grp.quoxle.achievement.eraser"},
    {"Dead", "EyMYvz9uUER1NRHOfc", "grp.quoxle.achievement.dead"},
    {"NoviceBragger", "6QWcCApKz3wXjUEJQi", "grp.quoxle.achievement.noviceBragger"},
    {"ExpertBragger", "7idgQZkh6MDTmSxxHm", "grp.quoxle.achievement.expertBragger"},
    {"MasterBragger", "NhVpGeSr7EHZprZ3Kj", "grp.quoxle.achievement.masterBragger"},
    {"NoviceFaller", "48Y4aHxVMduSB11Xwc", "grp.quoxle.achievement.noviceFaller"},
    {"ExpertFaller", "MWzTq6Q4lu9lxKLMuQ", "grp.quoxle.achievement.expertFaller"},
    {"MasterFaller", "ta9qpNmY3mVwAkJqoF", "grp.quoxle.achievement.masterFaller"},
    {"NoviceLightSeeker", "rdhqUQsqI6GrLSR04o", "grp.quoxle.achievement.noviceLightSeeker"},
    {"ExpertLightSeeker", "8Xh3RZ5TQlSQsibY0d", "grp.quoxle.achievement.expertLightSeeker"},
    {"MasterLightSeeker", "Sj6brLUbhtOK3glA1w", "grp.quoxle.achievement.masterLightSeeker"},
    {"NoviceChallengesTaker", "3GpoJj0qB3rh0D7RdP", "grp.quoxle.achievement.noviceChallengesTaker"},
    {"ExpertChallengesTaker", "mQfKYm4eqQKv2OAwFF", "grp.quoxle.achievement.expertChallengesTaker"},
    {"MasterChallengesTaker", "5iRjjYIVDJG3EzTI5A", "grp.quoxle.achievement.masterChallengesTaker"},
    {"NoviceBadger", "nvgOu23I7rnv5yHMsW", "grp.quoxle.achievement.noviceBadger"},
    {"ExpertBadger", "llUilUZlFbw7vJHiKF", "grp.quoxle.achievement.expertBadger"},
    {"MasterBadger", "ojZr510zBaIKcnk5ql", "grp.quoxle.achievement.masterBadger"},
};

}  // namespace

// Accepts values outside the enumeration, so it can be used in log messages: -1 gives
// "Achievement-1" instead of reading outside the table.
std::string AchievementName(AchievementEnum achievement) {
    int index = static_cast<int>(achievement);
    return index >= 0 && index < NB_ACHIEVEMENTS ? DEFAULTS[index].Name
                                                 : "Achievement" + std::to_string(index);
}

// Splits the rows into one array per service. Row 3, for example, puts "TerraVisitor" in
// Desktop[3] and its two store identifiers in Android[3] and Apple[3].
AchievementIdentifiers::AchievementIdentifiers() {
    for (int i = 0; i < NB_ACHIEVEMENTS; ++i) {
        Android[i] = DEFAULTS[i].Android;
        Apple[i] = DEFAULTS[i].Apple;
        Desktop[i] = DEFAULTS[i].Name;
    }
}

// Returns a reference into this object, so the result is good only while the object lives and its
// entry is left alone.
const std::string& AchievementIdentifiers::For(DevicePlatformEnum platform,
                                               AchievementEnum achievement) const {
    // Static because the function returns a reference, and a local string would be gone by the
    // time the caller read it.
    static const std::string none;
    int index = static_cast<int>(achievement);
    // Checked before the switch, since each array below is indexed without a check of its own.
    if (index < 0 || index >= NB_ACHIEVEMENTS) {
        return none;
    }
    switch (platform) {
        case DevicePlatformEnum::Android:
            return Android[index];
        case DevicePlatformEnum::IPhone:
        case DevicePlatformEnum::IPad:
        case DevicePlatformEnum::MacOS:
            return Apple[index];
        case DevicePlatformEnum::Desktop:
            return Desktop[index];
        // Platforms without a case here have no game service identifiers and get the same empty
        // result as an achievement out of range.
        default:
            return none;
    }
}
