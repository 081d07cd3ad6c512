#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

namespace server {

// Whether the text is an address of this host's loopback (127.0.0.0/8, ::1, or IPv4 loopback
// mapped into IPv6).
bool IsLoopbackAddress(std::string_view address);
// What the limits count a client by: its address, or for IPv6 its /64 network (one household
// or machine is given a whole /64, and picks addresses in it at will).
std::string LimitKey(std::string_view address);
// "HOST:PORT", with an IPv6 host in brackets.
std::string EndpointText(std::string_view address, unsigned short port);

// The peers whose forwarding headers are believed (load balancers, reverse proxies). From
// anybody else an X-Forwarded-For or Forwarded header is ignored, so a client cannot choose
// the address it is limited and logged by.
class TrustedProxies {
public:
    // Addresses ("10.0.0.5") or networks ("10.0.0.0/8", "fd00::/8"); throws
    // std::invalid_argument naming one that does not read.
    explicit TrustedProxies(const std::vector<std::string>& networks);

    bool Trusts(const boost::asio::ip::address& peer) const;
    bool Empty() const { return _v4.empty() && _v6.empty(); }

    // The client of a request that came from peer: the last address of the forwarding chain
    // that is not one of the trusted proxies, or the peer itself when it is not trusted or
    // names nobody. X-Forwarded-For is read first, then Forwarded's "for=".
    std::string ClientOf(const boost::asio::ip::address& peer, std::string_view forwardedFor,
                         std::string_view forwarded) const;

private:
    std::vector<boost::asio::ip::network_v4> _v4;
    std::vector<boost::asio::ip::network_v6> _v6;
};

// Open connections in total and per client address (per /64 network for IPv6). Connections from trusted proxies count
// only in the total: behind a load balancer every player arrives from the same few peers.
class ConnectionLimiter {
public:
    ConnectionLimiter(unsigned maxTotal, unsigned maxPerAddress);

    enum class Admission { Admitted, AddressFull, Refused };
    // AddressFull: the address has its cap of connections; the new one is counted only once
    // one of them, idle, has been closed for it (AdmitInPlaceOfIdle).
    Admission Admit(const std::string& address, bool exempt);
    void AdmitInPlaceOfIdle(const std::string& address);
    void Release(const std::string& address, bool exempt);
    unsigned Open() const;
    unsigned long long Refused() const;
    // A connection refused after all (its address full, none of its connections idle).
    void CountRefusal();

private:
    unsigned _maxTotal;
    unsigned _maxPerAddress;
    mutable std::mutex _mutex;
    unsigned _total = 0;
    unsigned long long _refused = 0;
    std::unordered_map<std::string, unsigned> _perAddress;
};

}  // namespace server
