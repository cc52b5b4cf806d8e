#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The stand-in for the keychain: generic-password items by name in one file
// readable only by its owner (mode 0600), written atomically at every
// change. Its values never reach a log.
class SecureStore {
 public:
  explicit SecureStore(std::filesystem::path file);

  // The store in "<data folder>/secure-store.json".
  static SecureStore& standard();
  static void resetStandard();

  std::optional<std::string> item(const std::string& name) const;
  bool setItem(const std::string& name, const std::string& value);
  bool removeItem(const std::string& name);

  const std::filesystem::path& file() const { return file_; }

 private:
  bool save();  // caller holds mutex_
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  struct Items;
  std::shared_ptr<Items> items_;
};

}  // namespace platform
