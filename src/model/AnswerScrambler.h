#pragma once

#include <string>
#include <string_view>

// The scrambling of the level service's successful answers, as the service writes them and the
// client reads them: the text is taken as UTF-16 code units, reversed, and the unit at position i
// raised by (i + offset) % period. Answers are plain ASCII (JSON is written with \u escapes), so
// the raised units stay far below the surrogate range and the result is valid UTF-8.
class AnswerScrambler {
public:
    AnswerScrambler(int offset, int period);

    std::string Scramble(std::string_view utf8) const;
    // Any body gives valid UTF-8: a lone surrogate left by a body that is no scrambled text
    // becomes U+FFFD.
    std::string Unscramble(std::string_view utf8) const;

private:
    int Shift(std::size_t position) const;

    int _offset;
    int _period;
};
