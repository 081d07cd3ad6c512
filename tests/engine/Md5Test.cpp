/*
 * Compares hex digests with known MD5 results, first for plain ASCII texts of several lengths and
 * then for input whose bytes are easily mangled on the way in.
 */
#include "engine/Md5.h"

#include <gtest/gtest.h>

namespace {

struct DigestCase {
    std::string text;
    std::string digest;
};

TEST(Md5Test, MatchesTheReferenceSuite) {
    // The lengths matter: 62 characters leave no room for the padding and the 8-byte length in one
    // 64-byte block, and 80 characters fill more than one block by themselves.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase& c : cases) {
        EXPECT_EQ(engine::Md5::HexDigest(c.text), c.digest) << c.text;
    }
}

TEST(Md5Test, DigestsTheBytesOfUtf8TextAndEmbeddedZeros) {
    // "é" is the two bytes C3 A9; a zero byte is part of the input, not its end.
    EXPECT_EQ(engine::Md5::HexDigest("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    // The explicit length 3 is needed, since building the string from the bare literal would stop
    // at the zero byte.
    EXPECT_EQ(engine::Md5::HexDigest(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

}  // namespace
