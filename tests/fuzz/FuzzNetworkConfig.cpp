// A remote configuration document, fetched or cached, reads without fault: typed reads give the
// document's value of that type or the default.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/Config.h"
#include "network/RemoteConfigValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = RemoteConfigValues::Parse(text);
    if (!values)
        return 0;
    const int status = values->GetInt("ServerStatus", 1);
    const std::string url = values->GetString("ServerURL", Config::SERVER_URL);
    // A second read of the same document gives the same values.
    if (values->GetInt("ServerStatus", 1) != status ||
        values->GetString("ServerURL", Config::SERVER_URL) != url)
        std::abort();
    return 0;
}
