/*
 * Parses JSON text into an nlohmann value by recursive descent, treating commas loosely: a
 * trailing one is accepted in objects and arrays, and arrays may leave them out between elements.
 * Parse makes a Reader, whose ReadDocument calls ReadValue; that picks a method by the first
 * character, and objects and arrays call it again for their contents. The methods share one
 * cursor, _pos. The first error ends the parse through Fail, which throws LenientJsonError, so
 * there is no partial result.
 */
#include "model/LenientJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "model/Utf16Text.h"

namespace {

// The cursor never goes past the end of the text, which the length subtractions and substr calls
// rely on. A Read method leaves it just after what it read; blanks between tokens are skipped by
// the callers.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    nlohmann::json ReadDocument() {
        SkipSpace();
        nlohmann::json value = ReadValue(0);
        SkipSpace();
        // Without this test, "1 2" would be read as 1 and the rest lost in silence.
        if (_pos != _text.size()) {
            Fail("unexpected text after the JSON value");
        }
        return value;
    }

private:
    std::string_view _text;
    std::size_t _pos = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        // Found by rescanning from the start, so only a failing parse pays for it. Both numbers
        // count from 1, and columns count bytes: a two-byte character before the error adds 2.
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < _pos && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw LenientJsonError("JSON: " + what + " at line " + std::to_string(line) + ", column " +
                                   std::to_string(column),
                               _pos, line, column);
    }

    bool AtEnd() const { return _pos >= _text.size(); }
    // The null returned at the end matches none of the characters the methods look for, so they
    // can compare without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = _text[_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                break;
            }
            ++_pos;
        }
    }

    void Expect(char c) {
        if (Peek() != c) {
            Fail(std::string("expected '") + c + "'");
        }
        ++_pos;
    }

    nlohmann::json ReadValue(int depth) {
        // The document's own value has depth 0, and each enclosing object or array adds 1. The
        // limit keeps nested input from using the call stack without bound.
        if (depth > LenientJson::MAX_DEPTH) {
            Fail("nesting deeper than " + std::to_string(LenientJson::MAX_DEPTH));
        }
        // Tested before Peek, whose null at the end would otherwise be reported by ReadNumber as
        // an unexpected character.
        if (AtEnd()) {
            Fail("unexpected end of text");
        }
        switch (Peek()) {
            case '{':
                return ReadObject(depth);
            case '[':
                return ReadArray(depth);
            case '"':
                return ReadString();
            case 't':
                ReadWord("true");
                return true;
            case 'f':
                ReadWord("false");
                return false;
            case 'n':
                ReadWord("null");
                return nullptr;
            default:
                return ReadNumber();
        }
    }

    void ReadWord(std::string_view word) {
        // substr is cut short at the end of the text, so "tru" simply compares unequal. The cursor
        // has not moved yet, so the error points at the word's start.
        if (_text.substr(_pos, word.size()) != word) {
            Fail("unknown literal");
        }
        _pos += word.size();
    }

    nlohmann::json ReadObject(int depth) {
        Expect('{');
        nlohmann::json object = nlohmann::json::object();
        SkipSpace();
        // Members need a comma between them, but this test also runs right after one, so {"a":1,}
        // is accepted. At the end of the text Peek matches neither a brace nor a quote, and the
        // loop ends in an error.
        while (Peek() != '}') {
            if (Peek() != '"') {
                Fail("expected a member name");
            }
            std::string key = ReadString();
            SkipSpace();
            Expect(':');
            SkipSpace();
            // A repeated name overwrites the earlier value: {"a":1,"a":2} gives 2.
            object[key] = ReadValue(depth + 1);
            SkipSpace();
            if (Peek() == ',') {
                ++_pos;
                SkipSpace();
            } else if (Peek() != '}') {
                Fail("expected ',' or '}'");
            }
        }
        ++_pos;
        return object;
    }

    nlohmann::json ReadArray(int depth) {
        Expect('[');
        nlohmann::json array = nlohmann::json::array();
        SkipSpace();
        while (Peek() != ']') {
            if (AtEnd()) {
                Fail("unexpected end of text in an array");
            }
            array.push_back(ReadValue(depth + 1));
            SkipSpace();
            // A missing comma is no error here: [1 2] gives two elements, and [1,] gives one. A
            // second comma in a row fails, since ReadValue finds no value there.
            if (Peek() == ',') {
                ++_pos;
                SkipSpace();
            }
        }
        ++_pos;
        return array;
    }

    unsigned ReadHex4() {
        if (_text.size() - _pos < 4) {
            Fail("short \\u escape");
        }
        // Each digit shifts the earlier ones up four bits: 00e9 gives 14 * 16 + 9 = 233.
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                // Steps back so that the error points at the bad digit.
                --_pos;
                Fail("bad hexadecimal digit in \\u escape");
            }
        }
        return value;
    }

    // Length of the UTF-8 sequence starting at _pos, or 0 when it is malformed.
    std::size_t Utf8SequenceLength() const {
        const auto lead = static_cast<unsigned char>(_text[_pos]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        // 0xC0 and 0xC1 could only start overlong forms, leads above 0xF4 would pass 0x10FFFF, and
        // 0x80 to 0xBF are continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07u;
        } else {
            return 0;
        }
        if (_text.size() - _pos < length) {
            return 0;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(_text[_pos + i]);
            if ((c & 0xC0) != 0x80) {
                return 0;
            }
            // Each continuation byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Two-byte forms need no test, as the lowest lead, 0xC2, already gives at least 0x80.
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        const bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        return overlong || invalid ? 0 : length;
    }

    std::string ReadString() {
        Expect('"');
        std::string out;
        while (true) {
            if (AtEnd()) {
                Fail("unterminated string");
            }
            const char c = _text[_pos];
            if (c == '"') {
                ++_pos;
                return out;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("control character in a string");
            }
            if (c == '\\') {
                ++_pos;
                ReadEscape(out);
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
                ++_pos;
                continue;
            }
            // Only well-formed UTF-8 goes into the value, so writing it back never fails.
            const std::size_t length = Utf8SequenceLength();
            if (length == 0) {
                Fail("invalid UTF-8 in a string");
            }
            out.append(_text.substr(_pos, length));
            _pos += length;
        }
    }

    void ReadEscape(std::string& out) {
        if (AtEnd()) {
            Fail("unterminated escape");
        }
        const char e = _text[_pos++];
        switch (e) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                --_pos;
                Fail("unknown escape");
        }
        std::uint32_t cp = ReadHex4();
        // A high surrogate is only half a character, so the low half must follow in the very next
        // escape.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (_text.substr(_pos, 2) != "\\u") {
                Fail("unpaired surrogate in \\u escape");
            }
            _pos += 2;
            const std::uint32_t low = ReadHex4();
            if (low < 0xDC00 || low > 0xDFFF) {
                Fail("unpaired surrogate in \\u escape");
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("unpaired surrogate in \\u escape");
        }
        Utf16Text::AppendUtf8(out, cp);
    }

    nlohmann::json ReadNumber() {
        const std::size_t start = _pos;
        if (Peek() == '-') {
            ++_pos;
        }
        if (Peek() == '0') {
            ++_pos;
            if (Peek() >= '0' && Peek() <= '9') {
                Fail("leading zero in a number");
            }
        } else if (Peek() >= '1' && Peek() <= '9') {
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        } else {
            Fail("unexpected character");
        }
        // The written form decides, not the value: 1.0 and 1e2 are stored as doubles.
        bool isInteger = true;
        if (Peek() == '.') {
            isInteger = false;
            ++_pos;
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("expected a digit after '.'");
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isInteger = false;
            ++_pos;
            if (Peek() == '+' || Peek() == '-') {
                ++_pos;
            }
            if (!(Peek() >= '0' && Peek() <= '9')) {
                Fail("expected a digit in the exponent");
            }
            while (Peek() >= '0' && Peek() <= '9') {
                ++_pos;
            }
        }
        const std::string_view number = _text.substr(start, _pos - start);
        if (isInteger) {
            // Negative numbers use the signed type and the rest the unsigned one, so whole numbers
            // from -9223372036854775808 to 18446744073709551615 stay exact. Beyond that the
            // conversion fails and control falls through to the double.
            if (number.front() == '-') {
                std::int64_t value = 0;
                auto [end, ec] =
                    std::from_chars(number.data(), number.data() + number.size(), value);
                if (ec == std::errc() && end == number.data() + number.size()) {
                    return value;
                }
            } else {
                std::uint64_t value = 0;
                auto [end, ec] =
                    std::from_chars(number.data(), number.data() + number.size(), value);
                if (ec == std::errc() && end == number.data() + number.size()) {
                    return value;
                }
            }
        }
        // Too large for an integer, or a fraction: a double, as JSON readers do.
        double value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
            // Returns to the first character, so that for 1e999 the error points at the number and
            // not behind it.
            _pos = start;
            Fail("number out of range");
        }
        return value;
    }
};

}  // namespace

LenientJsonError::LenientJsonError(const std::string& message, std::size_t offset, int line,
                                   int column)
    : std::runtime_error(message), Offset(offset), Line(line), Column(column) {}

nlohmann::json LenientJson::Parse(std::string_view text) {
    // The result holds its own copies of the strings, so the text need only live until the call
    // returns.
    return Reader(text).ReadDocument();
}
