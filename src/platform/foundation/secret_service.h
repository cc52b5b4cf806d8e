#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// The desktop session's Secret Service (a keyring such as GNOME Keyring),
// reached through libsecret in the keyring plug-in, which is loaded the first
// time a session bus is there to ask: passwords kept under the attributes
// "store" (which store they belong to) and "name". Built without libsecret,
// or without a session bus offering the service, there is none.
class SecretService {
 public:
  // The keyring for the store, or none when the session offers no
  // Secret Service (asked once per call: a cheap lookup on the bus).
  static std::unique_ptr<SecretService> connect(std::string store);

  std::optional<std::string> lookup(const std::string& name) const;
  bool store(const std::string& name, const std::string& value);
  bool clear(const std::string& name);

 private:
  explicit SecretService(std::string store) : store_(std::move(store)) {}
  std::string store_;
};

}  // namespace platform
