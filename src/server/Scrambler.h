#pragma once

#include <string>
#include <string_view>

namespace server {

// The scrambling of successful answers, the inverse of the client's unscrambling: the text is
// taken as UTF-16 code units, reversed, and the unit at position i raised by
// (i + offset) % period. Answers are plain ASCII (JSON is written with \u escapes), so the
// raised units stay far below the surrogate range and the result is always valid UTF-8.
class Scrambler {
public:
    Scrambler(int offset, int period);

    std::string Scramble(std::string_view utf8) const;
    // The client's side; the service uses it only to test itself.
    std::string Unscramble(std::string_view utf8) const;

private:
    int Shift(std::size_t position) const;

    int _offset;
    int _period;
};

}  // namespace server
