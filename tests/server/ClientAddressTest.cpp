#include "server/ClientAddress.h"

#include <gtest/gtest.h>

namespace server {
namespace {

namespace ip = boost::asio::ip;

TEST(ClientAddressTest, OnlyTrustedPeersNameTheClient) {
    const TrustedProxies proxies({"10.0.0.0/8", "192.0.2.7", "fd00::/8"});
    const struct {
        const char* peer;
        const char* forwardedFor;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"10.1.2.3", "203.0.113.9", "", "203.0.113.9"},
        // The nearest hop that is not a proxy of ours; what the client wrote before it is its
        // own claim.
        {"10.1.2.3", "198.51.100.1, 203.0.113.9, 10.9.9.9", "", "203.0.113.9"},
        {"192.0.2.7", " 203.0.113.9 ", "", "203.0.113.9"},
        {"fd12::1", "2001:db8::5", "", "2001:db8::5"},
        {"::ffff:10.0.0.1", "203.0.113.9", "", "203.0.113.9"},
        {"10.1.2.3", "", "for=203.0.113.4;proto=http, for=\"[2001:db8::7]:4711\"", "2001:db8::7"},
        {"10.1.2.3", "", "For=203.0.113.4:80", "203.0.113.4"},
        {"10.1.2.3", "not an address", "", "10.1.2.3"},
        {"10.1.2.3", "", "", "10.1.2.3"},
        {"203.0.113.50", "198.51.100.1", "for=198.51.100.2", "203.0.113.50"},
        {"192.0.2.8", "198.51.100.1", "", "192.0.2.8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(proxies.ClientOf(ip::make_address(c.peer), c.forwardedFor, c.forwarded), c.client)
            << c.peer << " " << c.forwardedFor << " " << c.forwarded;
    }
    const TrustedProxies nobody({});
    EXPECT_EQ(nobody.ClientOf(ip::make_address("10.1.2.3"), "203.0.113.9", ""), "10.1.2.3");
    // An IPv4 address has 32 bits, so a prefix of 40 must fail when the list is built.
    EXPECT_THROW(TrustedProxies({"10.0.0.0/40"}), std::invalid_argument);
}

TEST(ClientAddressTest, ConnectionCapsCountPerAddressAndInTotal) {
    using Admission = ConnectionLimiter::Admission;
    ConnectionLimiter limiter(4, 2);
    EXPECT_EQ(limiter.Admit("a", false), Admission::Admitted);
    EXPECT_EQ(limiter.Admit("a", false), Admission::Admitted);
    // The address is full: the new one waits for an idle one of "a" to give way.
    EXPECT_EQ(limiter.Admit("a", false), Admission::AddressFull);
    // A trusted proxy counts only in the total.
    EXPECT_EQ(limiter.Admit("proxy", true), Admission::Admitted);
    // An IPv6 client is counted by its /64.
    EXPECT_EQ(limiter.Admit("2001:db8::1", false), Admission::Admitted);
    EXPECT_EQ(limiter.Admit("2001:db8::2", false), Admission::Refused);
    limiter.Release("a", false);
    limiter.AdmitInPlaceOfIdle("2001:db8::3");
    EXPECT_EQ(limiter.Admit("2001:db8::4", false), Admission::Refused);
    EXPECT_EQ(limiter.Open(), 4u);
    EXPECT_EQ(limiter.Refused(), 2u);
    limiter.Release("2001:db8::1", false);
    limiter.Release("a", false);
    EXPECT_EQ(limiter.Admit("2001:db8::5", false), Admission::Admitted);
    EXPECT_EQ(limiter.Admit("2001:db8::6", false), Admission::AddressFull);
    EXPECT_EQ(limiter.Admit("b", false), Admission::Admitted);
}

}  // namespace
}  // namespace server
