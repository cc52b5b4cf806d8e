#include "platform/net/reachability.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/foundation/settings.h"

namespace platform {

namespace {

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct PartFree {
  void operator()(char* p) const { curl_free(p); }
};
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

}  // namespace

Reachability& Reachability::shared() {
  static Reachability* reachability = new Reachability;  // never destroyed
  return *reachability;
}

bool Reachability::isReachable(std::string_view url) const {
  if (offline_) return false;
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed) return false;
  if (curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
    return false;
  char* hostPart = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &hostPart, 0) != CURLUE_OK) return false;
  std::unique_ptr<char, PartFree> host(hostPart);
  char* portPart = nullptr;
  int port = 80;
  if (curl_url_get(parsed.get(), CURLUPART_PORT, &portPart, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    std::unique_ptr<char, PartFree> holder(portPart);
    port = std::atoi(portPart);
  }
  std::string name(host.get());
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    name = name.substr(1, name.size() - 2);
  return isHostReachable(name, port);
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
