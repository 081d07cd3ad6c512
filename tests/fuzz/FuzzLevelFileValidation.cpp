// Reads input as a campaign level file and validates it, proving its solution shortest within
// small limits. Nothing may crash, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/DebugHelper.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelFileValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    LevelFileValidator::Options options;
    options.ProveShortest = true;
    options.Limits.MaxStates = 20000;
    options.Limits.MaxSeconds = 0.5;
    const LevelFileValidator validator(options);
    LevelFile file;
    try {
        file =
            LevelFile::FromText("World3/5", std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    (void)validator.Validate(file);
    return 0;
}
