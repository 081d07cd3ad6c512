#pragma once

#include <stdexcept>
#include <string>

// An error of the puzzle model that its callers do not handle ("dict null", "unkown direction
// char", a level that does not read). The main loop catches it around each callback, logs it and
// goes on.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message) : std::runtime_error(message) {}
};
