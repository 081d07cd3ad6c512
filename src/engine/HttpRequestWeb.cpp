/*
 * Defines construction, which stores the address and leaves _transfer null, and destruction.
 */
#include "engine/HttpRequest.h"

namespace engine {

HttpRequest::HttpRequest(std::string url) : _url(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

}  // namespace engine
