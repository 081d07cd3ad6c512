/*
 * Supplies an empty Committed, so PreferenceStore can call it unconditionally.
 */
#include "engine/PersistentFiles.h"

namespace engine {

void PersistentFiles::Committed() {}

}  // namespace engine
