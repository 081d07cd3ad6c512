#pragma once

#include <filesystem>

namespace engine {

// The right to write a store file, held by one running instance of the game at a time: on a
// desktop a lock on a file beside it, in a browser the page's claim on the player's data, which
// one page of the site holds at a time (src/engine/web/persistent-files.js).
class InstanceLock {
public:
    // A handle (>= 0) when this instance now holds the lock, else -1; heldElsewhere tells
    // whether another running instance holds it.
    static int Take(const std::filesystem::path& file, bool& heldElsewhere);
    static void Release(int handle);
};

}  // namespace engine
