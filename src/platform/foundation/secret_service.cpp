#include "platform/foundation/secret_service.h"

#include <cstdlib>

#include "platform/foundation/plugin.h"
#include "platform/foundation/secret_keyring.h"

namespace platform {

namespace {

SecretKeyring* keyring() {
  return pluginInterface<SecretKeyring>(kKeyringPlugin, kKeyringEntry);
}

}  // namespace

std::unique_ptr<SecretService> SecretService::connect(std::string store) {
  // Without a session bus there is nobody to ask (and no bus to start): the
  // keyring plug-in is not even loaded.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  auto* ring = keyring();
  if (!ring || !ring->reachable(store)) return nullptr;
  return std::unique_ptr<SecretService>(new SecretService(std::move(store)));
}

std::optional<std::string> SecretService::lookup(const std::string& name) const {
  auto* ring = keyring();
  return ring ? ring->lookup(store_, name) : std::nullopt;
}

bool SecretService::store(const std::string& name, const std::string& value) {
  auto* ring = keyring();
  return ring && ring->store(store_, name, value);
}

bool SecretService::clear(const std::string& name) {
  auto* ring = keyring();
  return ring && ring->clear(store_, name);
}

}  // namespace platform
