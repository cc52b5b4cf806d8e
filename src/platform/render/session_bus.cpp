/*
 * Picks a session bus address from the environment and the runtime folder, and writes it to the
 * environment only when none was set.
 */
#include "session_bus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform::render {

namespace {

// An address the bus library refuses at once, without starting anything.
constexpr const char* kNoBus = "disabled:";

}  // namespace

std::string sessionBusAddress(const char* given, const char* runtimeDir) {
  // A variable that is set but empty counts as unset.
  if (given && *given) return {};
  if (runtimeDir && *runtimeDir) {
    const std::string socket = std::string(runtimeDir) + "/bus";
    struct stat info {};
    // Only a socket counts, not a plain file of that name.
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
  }
  return kNoBus;
}

void settleSessionBus() {
  const std::string address =
      sessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
  if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace platform::render
