#include <emscripten/emscripten.h>

#include "engine/PersistentFiles.h"

namespace engine {

// src/engine/web/persistent-files.js mounted the folder and copies it out.
void PersistentFiles::Committed() {
    EM_ASM(Module.quoxleSaveFiles(););
}

}  // namespace engine
