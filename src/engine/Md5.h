#pragma once

#include <string>
#include <string_view>

namespace engine {

// MD5 digest (RFC 1321). Only for integrity checks of stored data, never for secrets.
class Md5 {
public:
    // The 32 lowercase hexadecimal digits of the digest of the bytes.
    static std::string HexDigest(std::string_view bytes);
};

}  // namespace engine
