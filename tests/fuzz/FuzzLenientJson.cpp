// Whatever the reader accepts must be a value that writes and reads back as strict JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/LenientJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json value;
    try {
        value = LenientJson::Parse(text);
    } catch (const LenientJsonError&) {
        return 0;
    }
    const std::string written = value.dump();
    if (nlohmann::json::parse(written) != value && !value.is_discarded()) {
        // NaN never compares equal; the reader refuses non-finite numbers, so this is a real fault.
        std::abort();
    }
    return 0;
}
