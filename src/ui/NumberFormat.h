#pragma once

#include <string>

// Numbers as the widgets show them.
class NumberFormat {
public:
    // The shortest decimal form that reads back as the same float: 1 gives "1", 0.7 gives "0.7".
    static std::string Shortest(float value);
    // format is "0", or "0." followed by one "0" per decimal ("0.0"); halves round away from
    // zero. Any other format falls back to Shortest, with a warning.
    static std::string Format(float value, const std::string& format);
};
