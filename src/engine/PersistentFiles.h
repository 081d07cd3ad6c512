#pragma once

namespace engine {

// Where files outlive the process by themselves (a desktop's disk) this does nothing. A browser
// page keeps its files in memory and copies them into the browser's IndexedDB: Committed starts
// that copy after a unit of player data is committed.
class PersistentFiles {
public:
    static void Committed();
};

}  // namespace engine
