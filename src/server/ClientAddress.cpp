/*
 * Works out which address a connection or request is counted under and caps open connections by
 * it. TrustedProxies turns the configured networks into canonical form once; ClientOf then walks a
 * forwarding header with Hops, ReadHop and Trusts. ConnectionLimiter keeps its totals and
 * per-address map under one mutex, with LimitKey folding IPv6 addresses into their /64. A
 * connection once counted has to be released with the same address and exempt flag.
 */
#include "server/ClientAddress.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace server {

namespace ip = boost::asio::ip;

namespace {

// Strips spaces and tabs only. The result is a view into the caller's text and lives no longer
// than that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// One hop of a forwarding header: "203.0.113.7", "[2001:db8::1]:4711", "\"[::1]\"",
// "198.51.100.2:80".
std::optional<ip::address> ReadHop(std::string_view hop) {
    hop = Trim(hop);
    // Quotes go first because they enclose the brackets: a quoted [::1]:80 loses its quotes here,
    // then its brackets and port below. The size check keeps a lone quote from counting as both
    // ends.
    if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"') {
        hop = hop.substr(1, hop.size() - 2);
    }
    if (!hop.empty() && hop.front() == '[') {
        const std::size_t end = hop.find(']');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        hop = hop.substr(1, end - 1);
    } else if (std::count(hop.begin(), hop.end(), ':') == 1) {
        // Exactly one colon is read as IPv4 with a port. IPv6 text has at least two, so a bare
        // IPv6 address stays whole.
        hop = hop.substr(0, hop.find(':'));
    }
    boost::system::error_code error;
    const ip::address address = ip::make_address(std::string(hop), error);
    if (error) {
        return std::nullopt;
    }
    return address;
}

// Keeps empty parts: "a,,b" gives three and empty text gives one empty part, so callers cope with
// blanks themselves.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The hops of the header, nearest last.
std::vector<std::string_view> Hops(std::string_view forwardedFor, std::string_view forwarded) {
    // A non-blank X-Forwarded-For wins outright: Forwarded is then not consulted, even if no hop
    // of the first can be read.
    if (!Trim(forwardedFor).empty()) {
        return Split(forwardedFor, ',');
    }
    std::vector<std::string_view> hops;
    for (std::string_view element : Split(forwarded, ',')) {
        for (std::string_view pair : Split(element, ';')) {
            pair = Trim(pair);
            if (pair.size() > 4 && (pair.substr(0, 4) == "for=" || pair.substr(0, 4) == "For=" ||
                                    pair.substr(0, 4) == "FOR=")) {
                hops.push_back(pair.substr(4));
            }
        }
    }
    return hops;
}

}  // namespace

bool IsLoopbackAddress(std::string_view address) {
    boost::system::error_code error;
    const ip::address parsed = ip::make_address(std::string(address), error);
    if (error) {
        return false;
    }
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped()) {
        return ip::make_address_v4(ip::v4_mapped, parsed.to_v6()).is_loopback();
    }
    return parsed.is_loopback();
}

// Clearing the host bits gives 2001:db8:1:2::5 and 2001:db8:1:2::9 the same key,
// 2001:db8:1:2::/64. Mapped IPv4 is left as text because all of it lies in ::/64 and would share
// one key. Unreadable text is its own key.
std::string LimitKey(std::string_view address) {
    boost::system::error_code error;
    const ip::address parsed = ip::make_address(std::string(address), error);
    if (error || !parsed.is_v6() || parsed.to_v6().is_v4_mapped()) {
        return std::string(address);
    }
    return ip::network_v6(parsed.to_v6(), 64).canonical().to_string();
}

std::string EndpointText(std::string_view address, unsigned short port) {
    const bool v6 = address.find(':') != std::string_view::npos;
    return (v6 ? "[" + std::string(address) + "]" : std::string(address)) + ":" +
           std::to_string(port);
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& networks) {
    for (const std::string& text : networks) {
        boost::system::error_code error;
        const std::string network =
            text.find('/') == std::string::npos
                ? text + (text.find(':') == std::string::npos ? "/32" : "/128")
                : text;
        if (network.find(':') == std::string::npos) {
            const auto v4 = ip::make_network_v4(network, error);
            if (!error) {
                _v4.push_back(v4.canonical());
                continue;
            }
        } else {
            const auto v6 = ip::make_network_v6(network, error);
            if (!error) {
                _v6.push_back(v6.canonical());
                continue;
            }
        }
        throw std::invalid_argument("--trusted-proxy: " + text +
                                    " is not an address or a network such as 10.0.0.0/8");
    }
}

bool TrustedProxies::Trusts(const ip::address& peer) const {
    ip::address address = peer;
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
    }
    if (address.is_v4()) {
        for (const auto& network : _v4) {
            const auto v4 = address.to_v4();
            if ((v4.to_uint() & network.netmask().to_uint()) == network.address().to_uint()) {
                return true;
            }
        }
        return false;
    }
    const auto bytes = address.to_v6().to_bytes();
    for (const auto& network : _v6) {
        const auto base = network.address().to_bytes();
        const unsigned prefix = network.prefix_length();
        bool inside = true;
        // Compares from the top bit down: bit 10 is in byte 1 under mask 0x20. A prefix of 0 runs
        // no round and so matches every IPv6 peer.
        for (unsigned bit = 0; bit < prefix && inside; ++bit) {
            const unsigned mask = 0x80u >> (bit % 8);
            inside = (bytes[bit / 8] & mask) == (base[bit / 8] & mask);
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

std::string TrustedProxies::ClientOf(const ip::address& peer, std::string_view forwardedFor,
                                     std::string_view forwarded) const {
    if (Empty() || !Trusts(peer)) {
        return peer.to_string();
    }
    const std::vector<std::string_view> hops = Hops(forwardedFor, forwarded);
    std::optional<ip::address> client;
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = ReadHop(*hop);
        if (!address) {
            break;
        }
        client = address;
        if (!Trusts(*address)) {
            break;
        }
    }
    return client ? client->to_string() : peer.to_string();
}

ConnectionLimiter::ConnectionLimiter(unsigned maxTotal, unsigned maxPerAddress)
    : _maxTotal(maxTotal), _maxPerAddress(maxPerAddress) {}

// A cap of 0 means no limit. AddressFull changes no count, so the caller has to follow it with
// AdmitInPlaceOfIdle or CountRefusal.
ConnectionLimiter::Admission ConnectionLimiter::Admit(const std::string& address, bool exempt) {
    std::lock_guard lock(_mutex);
    if (_maxTotal != 0 && _total >= _maxTotal) {
        ++_refused;
        return Admission::Refused;
    }
    if (!exempt && _maxPerAddress != 0) {
        // A new entry starts at 0, below the cap of at least 1, so it is raised at once and no
        // zero entry stays behind.
        unsigned& count = _perAddress[LimitKey(address)];
        if (count >= _maxPerAddress) {
            return Admission::AddressFull;
        }
        ++count;
    }
    ++_total;
    return Admission::Admitted;
}

void ConnectionLimiter::AdmitInPlaceOfIdle(const std::string& address) {
    std::lock_guard lock(_mutex);
    // The idle one's release may come before or after: the count is right once it has.
    ++_perAddress[LimitKey(address)];
    ++_total;
}

// Takes back one admission. _total is unsigned, so a release without an admission would wrap it.
// Entries go at zero, which keeps the map to keys with open connections.
void ConnectionLimiter::Release(const std::string& address, bool exempt) {
    std::lock_guard lock(_mutex);
    --_total;
    if (!exempt && _maxPerAddress != 0) {
        const auto found = _perAddress.find(LimitKey(address));
        if (found != _perAddress.end() && --found->second == 0) {
            _perAddress.erase(found);
        }
    }
}

unsigned ConnectionLimiter::Open() const {
    std::lock_guard lock(_mutex);
    return _total;
}

void ConnectionLimiter::CountRefusal() {
    std::lock_guard lock(_mutex);
    ++_refused;
}

unsigned long long ConnectionLimiter::Refused() const {
    std::lock_guard lock(_mutex);
    return _refused;
}

}  // namespace server
