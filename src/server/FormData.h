#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The fields of an application/x-www-form-urlencoded body.
class FormData {
public:
    // Nothing for a body with a malformed escape, a control character, a repeated field or
    // more fields than any method sends.
    static std::optional<FormData> Parse(std::string_view body);

    const std::string* Field(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> _fields;
};

}  // namespace server
