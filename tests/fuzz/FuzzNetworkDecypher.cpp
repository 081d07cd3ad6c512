// Any answer body unscrambles to valid UTF-8, and a valid UTF-8 text scrambled by the service
// unscrambles back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/Config.h"
#include "network/NetworkManager.h"
#include "model/Utf16Text.h"
#include "server/Scrambler.h"

namespace {

bool IsValidUtf8(const std::string& text) {
    return Utf16Text::ToUtf8(Utf16Text::FromUtf8(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const server::Scrambler service(Config::RESPONSE_SCRAMBLE_OFFSET,
                                           Config::RESPONSE_SCRAMBLE_PERIOD);
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (!IsValidUtf8(NetworkManager::Decypher(body)))
        std::abort();
    if (IsValidUtf8(body) && NetworkManager::Decypher(service.Scramble(body)) != body)
        std::abort();
    return 0;
}
