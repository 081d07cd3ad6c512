// The page claims the player's data before the game starts, and a page that found it claimed
// is given it once the page holding it is gone (src/engine/web/persistent-files.js): there is
// one claim for the whole data folder, whatever the file.
#include <emscripten/emscripten.h>

#include "engine/InstanceLock.h"

namespace engine {

int InstanceLock::Take(const std::filesystem::path&, bool& heldElsewhere) {
    const bool held = EM_ASM_INT(return Module.quoxleHoldsData ? 1 : 0;) != 0;
    heldElsewhere = !held;
    return held ? 0 : -1;
}

void InstanceLock::Release(int handle) {
    if (handle >= 0) {
        EM_ASM(Module.quoxleReleaseData(););
    }
}

}  // namespace engine
