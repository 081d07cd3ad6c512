// Any text must load as a language file without a crash, and the first line's text must be
// found again under its key, whatever the key's case.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/LocalisationHelper.h"
#include "model/DebugHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LocalisationHelper::LoadLanguage(text);

    const char* blanks = " \t\v\f";
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    line.erase(line.find_last_not_of(blanks) + 1);
    size_t semicolon = line.find(';');
    if (semicolon != std::string::npos && semicolon > 0 && line.find_first_of(blanks) > semicolon) {
        std::string key = line.substr(0, semicolon);
        std::string rest = line.substr(semicolon + 1);
        if (LocalisationHelper::Get(key) != rest.substr(0, rest.find(';')))
            __builtin_trap();
    }
    LocalisationHelper::Reset();
    return 0;
}
