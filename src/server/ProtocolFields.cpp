/*
 * Turns text received from outside into checked values, or refuses it whole: a parser returns
 * nothing as soon as something is out of form, so a caller never gets half a result. The functions
 * share no state and can be called in any order. AllDigits is the common base for the numeric
 * forms, and the level list hands its items to ParseInteger. Lengths are limited before digits are
 * summed, which keeps the arithmetic in range. The display name check walks the bytes as UTF-8,
 * one character at a time, and asks IsHiddenOrReordering about each.
 */
#include "server/ProtocolFields.h"

#include "model/Config.h"

namespace server {
namespace {

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Empty text holds no wrong character but is still refused; ParseRating relies on this before
    // it reads whole[0].
    return !text.empty();
}

// Characters that draw nothing or turn the text after them around: in a name they hide or
// disguise who wrote a level (C1 controls, zero-width spaces and joiners, bidirectional
// marks, embeddings, overrides and isolates, the byte order mark).
bool IsHiddenOrReordering(std::string_view character) {
    if (character.size() == 2) {
        const auto second = static_cast<unsigned char>(character[1]);
        return static_cast<unsigned char>(character[0]) == 0xC2 && second < 0xA0;
    }
    if (character.size() != 3) {
        return false;
    }
    // Joins the payload bits of a three-byte character: E2 80 8B gives 0x2000 | 0 | 0x0B = 0x200B,
    // the zero-width space.
    const unsigned codePoint = (static_cast<unsigned char>(character[0]) & 0x0Fu) << 12 |
                               (static_cast<unsigned char>(character[1]) & 0x3Fu) << 6 |
                               (static_cast<unsigned char>(character[2]) & 0x3Fu);
    return codePoint == 0x061C || (codePoint >= 0x200B && codePoint <= 0x200F) ||
           (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2060 && codePoint <= 0x2069) || codePoint == 0xFEFF;
}

}  // namespace

std::optional<std::string> ParsePlayerId(std::string_view text) {
    if (text.size() > 19 || !AllDigits(text)) {
        return std::nullopt;
    }
    // Kept as text, so leading zeros survive: "007" stays "007".
    return std::string(text);
}

std::optional<int> ParseInteger(std::string_view text, int min, int max) {
    // Nine digits make at most 999999999, which a 32-bit int holds, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.size() > 9 || !AllDigits(text)) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<int>> ParseLevelNumberList(std::string_view text, std::size_t maxCount) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    std::vector<int> numbers;
    std::string_view rest = text.substr(1, text.size() - 2);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // Without a further comma, substr takes the whole rest. An empty item, as in "[,5]", or a
        // space fails in ParseInteger.
        const auto number = ParseInteger(rest.substr(0, comma), 1, 999999999);
        if (!number || numbers.size() == maxCount) {
            return std::nullopt;
        }
        numbers.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
        // A comma must be followed by another number, so "[12,]" is refused here, while "[]" skips
        // the loop and gives an empty list.
        if (rest.empty()) {
            return std::nullopt;
        }
    }
    return numbers;
}

std::optional<double> ParseRating(std::string_view text) {
    const std::size_t separator = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, separator);
    const std::string_view fraction =
        separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 1);
    // ".5" and "3." are refused for their empty half, "1.2,3" because its fraction "2,3" is not
    // all digits.
    if (!AllDigits(whole) || whole.size() > 1 ||
        (separator != std::string_view::npos && (!AllDigits(fraction) || fraction.size() > 6))) {
        return std::nullopt;
    }
    // For "3,50" the loop adds 5 * 0.1 and then 0 * 0.01 to 3, giving 3.5.
    double value = whole[0] - '0';
    double scale = 0.1;
    for (const char c : fraction) {
        value += (c - '0') * scale;
        scale /= 10;
    }
    if (value > Config::RATING_MAX_NOTE) {
        return std::nullopt;
    }
    return value;
}

std::optional<Solution> ParseSolution(std::string_view text, std::size_t maxMoves) {
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > maxMoves) {
        return std::nullopt;
    }
    Solution solution;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char direction = text[i];
        const char index = text[i + 1];
        if (direction == 'T') {
            if (index != '0') {
                return std::nullopt;
            }
            solution.Moves.emplace_back(MoveTypeEnum::Teleport);
            continue;
        }
        const int value = index >= '0' && index <= '9'   ? index - '0'
                          : index == 'A' || index == 'a' ? 10
                                                         : -1;
        if (value < 0 || std::string_view("LRUD").find(direction) == std::string_view::npos) {
            return std::nullopt;
        }
        solution.Moves.emplace_back(direction, value);
    }
    return solution;
}

bool IsValidDisplayName(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes ||
        text.find_first_not_of(" \t") == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x20 || lead == 0x7F) {
            return false;
        }
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // Zero marks a byte that cannot start a character: a stray continuation byte, C0, C1, or
        // F5 and above. The size test keeps the loop below from reading past a character cut off
        // at the end.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        // No overlong forms, no surrogates, nothing beyond U+10FFFF.
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        if (IsHiddenOrReordering(text.substr(i, length))) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace server
