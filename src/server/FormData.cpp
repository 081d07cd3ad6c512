/*
 * Splits a form body at & and =, percent-decodes both halves and keeps the fields by name, giving
 * up on the whole body at the first bad one.
 */
#include "server/FormData.h"

#include "server/PercentDecoding.h"

namespace server {
namespace {

constexpr std::size_t kMaxFields = 16;

}  // namespace

std::optional<FormData> FormData::Parse(std::string_view body) {
    FormData form;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        // Only the first = splits, so a=b=c gives a the value b=c; a pair without one has an empty
        // value.
        const std::size_t equals = pair.find('=');
        auto name = PercentDecode(pair.substr(0, equals), PercentText::FormField);
        auto value = PercentDecode(
            equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1),
            PercentText::FormField);
        // Names are compared decoded, so a and %61 are a repeat.
        if (!name || !value || form._fields.size() == kMaxFields ||
            !form._fields.emplace(std::move(*name), std::move(*value)).second) {
            return std::nullopt;
        }
    }
    return form;
}

const std::string* FormData::Field(std::string_view name) const {
    const auto found = _fields.find(name);
    return found == _fields.end() ? nullptr : &found->second;
}

}  // namespace server
