#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// A JSON text that does not read, with the place where reading stopped.
class LenientJsonError : public std::runtime_error {
public:
    LenientJsonError(const std::string& message, std::size_t offset, int line, int column);

    std::size_t Offset;  // bytes from the start of the text
    int Line;            // from 1
    int Column;          // from 1, in bytes
};

// Reads JSON as the content and stored records are written: strict JSON, except that a trailing
// comma before '}' or ']' is accepted and array elements need not be separated by commas.
class LenientJson {
public:
    // Throws LenientJsonError on anything else, including trailing text after the value.
    static nlohmann::json Parse(std::string_view text);

    // Deepest nesting of arrays and objects accepted; deeper input is an error, not a stack
    // overflow.
    static constexpr int MAX_DEPTH = 256;
};
