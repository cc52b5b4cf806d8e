#pragma once

#include <optional>
#include <string>

namespace platform {

// The Secret Service client of the keyring plug-in (libsecret): passwords
// under the attributes "store" and "name". The plug-in "agent_keyring"
// returns it from its entry agentKeyring().
class SecretKeyring {
 public:
  virtual ~SecretKeyring() = default;
  // Whether the session's Secret Service answers for the store.
  virtual bool reachable(const std::string& store) = 0;
  virtual std::optional<std::string> lookup(const std::string& store, const std::string& name) = 0;
  virtual bool store(const std::string& store, const std::string& name,
                     const std::string& value) = 0;
  virtual bool clear(const std::string& store, const std::string& name) = 0;
};

inline constexpr const char* kKeyringPlugin = "agent_keyring";
inline constexpr const char* kKeyringEntry = "agentKeyring";

}  // namespace platform
