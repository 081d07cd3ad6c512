/*
 * Turns stored levels into JSON text by appending to a single string that travels by reference
 * through small helpers, so no JSON tree is built on the way. Both public functions end in the
 * same per-level writer, which fixes the order of the keys. Text values pass through the escaping
 * helper, while keys and numbers are appended as they are, so a key must never need escaping.
 */
#include "server/LevelPayload.h"

#include <charconv>

namespace server {
namespace {

// A UTF-16 code unit as \uXXXX.
void AppendEscapeUnit(std::string& out, unsigned unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kHex[(unit >> shift) & 0xF]);
    }
}

// A JSON string of valid UTF-8 (the store only holds texts that were checked on the way in).
void AppendString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20 || byte == 0x7F) {
            // JSON forbids raw control characters inside a string; 0x7F would be allowed, but is
            // escaped along with them.
            AppendEscapeUnit(out, byte);
        } else if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            char32_t code = byte & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
                code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            i += length - 1;
            if (code >= 0x10000) {
                code -= 0x10000;
                AppendEscapeUnit(out, 0xD800 + (code >> 10));
                AppendEscapeUnit(out, 0xDC00 + (code & 0x3FF));
            } else {
                AppendEscapeUnit(out, code);
            }
        }
    }
    out.push_back('"');
}

void AppendKey(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

void AppendStringField(std::string& out, const char* key, std::string_view value) {
    AppendKey(out, key);
    AppendString(out, value);
}

void AppendIntegerField(std::string& out, const char* key, long long value) {
    AppendKey(out, key);
    out += std::to_string(value);
}

void AppendLevel(std::string& out, const StoredLevel& level) {
    // The first key is written by hand because AppendKey puts a comma before its key.
    out += "{\"N\":";
    out += std::to_string(level.number);
    AppendIntegerField(out, "WI", level.worldId);
    AppendIntegerField(out, "NR", level.nbRows);
    AppendIntegerField(out, "NC", level.nbCols);
    AppendStringField(out, "GM", level.goalMatrix);
    AppendStringField(out, "SM", level.startMatrix);
    AppendStringField(out, "S", level.solution);
    AppendStringField(out, "CI", level.creatorId);
    AppendStringField(out, "CN", level.creatorName);
    AppendStringField(out, "CD", level.creationDate);
    // Without both an id and a name, the three holder keys are left out altogether, not written as
    // null; a holder without a date loses only "SD".
    if (level.solutionUserId && level.solutionUserName) {
        AppendStringField(out, "SI", *level.solutionUserId);
        AppendStringField(out, "SN", *level.solutionUserName);
        if (level.solutionDate) {
            AppendStringField(out, "SD", *level.solutionDate);
        }
    }
    AppendKey(out, "HI");
    out += level.improved ? "true" : "false";
    // Two decimals are plenty for hearts; to_chars ignores the locale a host program may set.
    char rating[32];
    const auto written = std::to_chars(rating, rating + sizeof rating, level.ratingAverage,
                                       std::chars_format::fixed, 2);
    AppendKey(out, "RA");
    // to_chars writes no terminating zero, so the text ends at written.ptr.
    out.append(rating, written.ptr);
    AppendIntegerField(out, "RN", level.ratingCount);
    AppendIntegerField(out, "DN", level.downloads);
    out.push_back('}');
}

}  // namespace

std::string LevelPayload(const StoredLevel& level) {
    std::string out;
    out.reserve(256);
    AppendLevel(out, level);
    return out;
}

std::string LevelListPayload(const std::vector<StoredLevel>& levels) {
    std::string out = "[";
    // A guess of 256 bytes per level plus the two brackets, to spare reallocations; longer levels
    // just make the string grow. An empty list gives "[]".
    out.reserve(256 * levels.size() + 2);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i != 0) {
            out.push_back(',');
        }
        AppendLevel(out, levels[i]);
    }
    out.push_back(']');
    return out;
}

}  // namespace server
