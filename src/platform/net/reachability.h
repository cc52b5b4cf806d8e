#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace platform {

// "Can this host be reached?" answered without sending anything and without
// resolving names (it is asked on the main thread): for an address, a UDP
// socket is connected to it, which only asks the system for a route; a name
// counts as reachable while a network interface other than loopback is up
// (names under ".invalid" never are).
class Reachability {
 public:
  static Reachability& shared();

  // The host (and port, 80 when none) of an http or https address.
  bool isReachable(std::string_view url) const;
  bool isHostReachable(const std::string& host, int port = 80) const;
  // The agent server of the setting serverBaseUrl.
  bool isServerReachable() const;

  // Tests switch the network off: every question is then answered no.
  void setSimulatedOffline(bool offline) { offline_ = offline; }
  bool simulatedOffline() const { return offline_; }

 private:
  std::atomic<bool> offline_{false};
};

}  // namespace platform
