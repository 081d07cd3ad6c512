/*
 * Decodes percent escapes in one pass, under rules that differ between address segments and form
 * fields.
 */
#include "server/PercentDecoding.h"

namespace server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, PercentText kind) {
    const bool form = kind == PercentText::FormField;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must exist: "%4" is refused, "%41" gives 'A'.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            c = static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step passes the '%'.
            i += 2;
        } else if (c == '+' && form) {
            // Only a literal '+' becomes a blank; "%2B" stays a plus.
            c = ' ';
        }
        const auto byte = static_cast<unsigned char>(c);
        // Tested after decoding, so "%0A" is refused just like a raw line feed.
        if (!form && (byte < 0x20 || byte == 0x7F)) {
            return std::nullopt;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace server
