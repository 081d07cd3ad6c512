#include <emscripten/emscripten.h>

#include "engine/Device.h"

namespace engine {

// A new tab, leaving the game's page as it is.
bool Device::HandOver(const std::string& url) {
    return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; },
                      url.c_str()) != 0;
}

}  // namespace engine
