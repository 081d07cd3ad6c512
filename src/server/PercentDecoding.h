#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

enum class PercentText {
    // A segment of an address: control characters make it invalid.
    PathSegment,
    // A field of a form body: '+' is a blank, and control characters are left to the field's
    // own check (a name refuses them, a level's JSON may be indented with them).
    FormField,
};

// Decodes %XX escapes. A malformed escape makes the whole text invalid: nothing half-decoded
// goes further.
std::optional<std::string> PercentDecode(std::string_view text, PercentText kind);

}  // namespace server
