#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Decodes %XX escapes (and '+' as a blank in form bodies). Malformed escapes, NUL and other
// control characters make the whole text invalid: nothing half-decoded goes further.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

}  // namespace server
