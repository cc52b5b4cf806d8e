#include "platform/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <optional>

#include "platform/foundation/settings.h"

namespace platform {

namespace {

struct AddrFree {
  void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether an interface other than loopback is up with an address.
bool hasNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    const int family = i->ifa_addr->sa_family;
    up = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

struct HostPort {
  std::string host;  // an IPv6 address without its brackets
  int port = 0;
};

// The host and port of an http or https address (80 or 443 when it names
// none); no value for anything else. Read here rather than by the HTTP
// client's library, which is loaded only when a request goes out.
std::optional<HostPort> hostAndPort(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  std::string scheme(url.substr(0, schemeEnd));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  HostPort out;
  if (scheme == "http")
    out.port = 80;
  else if (scheme == "https")
    out.port = 443;
  else
    return std::nullopt;
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    const size_t colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (out.host.empty()) return std::nullopt;
  for (const char c : out.host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '[' || c == ']') return std::nullopt;
  }
  if (!port.empty()) {
    if (port.size() > 5) return std::nullopt;
    int value = 0;
    for (const char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    out.port = value;
  }
  return out;
}

}  // namespace

Reachability& Reachability::shared() {
  static Reachability* reachability = new Reachability;  // never destroyed
  return *reachability;
}

bool Reachability::isReachable(std::string_view url) const {
  if (offline_) return false;
  const auto address = hostAndPort(url);
  return address && isHostReachable(address->host, address->port);
}

bool Reachability::isHostReachable(const std::string& host, int port) const {
  if (offline_ || host.empty()) return false;
  // Names are never resolved here: the question is asked on the main thread
  // before every request, and a slow name server would hold the interface.
  // An address (or localhost) is checked for a route; a name counts as
  // reachable while the machine has a network interface up, and the request
  // itself resolves it on the network thread.
  const std::string address = host == "localhost" ? "127.0.0.1" : host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    if (found) freeaddrinfo(found);
    if (endsWith(host, ".invalid")) return false;  // never resolvable
    return hasNetworkInterfaceUp();
  }
  std::unique_ptr<addrinfo, AddrFree> list(found);
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // connect() on a datagram socket sends nothing: it only picks a route.
    const bool routed = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    close(fd);
    if (routed) return true;
  }
  return false;
}

bool Reachability::isServerReachable() const {
  return isReachable(Settings::shared().text(setting::kServerBaseUrl));
}

}  // namespace platform
