#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class SecretService;

// The stand-in for the keychain: generic-password items by name. Where the
// desktop session offers a Secret Service (a keyring), they live there;
// otherwise, and for any item the keyring refuses, in one file readable
// only by its owner (mode 0600), written atomically at every change (as
// safe as that file's mode). Its values never reach a log.
class SecureStore {
 public:
  enum class Backend {
    kFile,     // the file only
    kKeyring,  // the Secret Service when the session offers one, else the file
  };
  explicit SecureStore(std::filesystem::path file, Backend backend = Backend::kFile);
  ~SecureStore();

  // The store of "<data folder>/secure-store.json", in the keyring when
  // there is one (unless AGENT_SECURE_STORE=file in the environment).
  static SecureStore& standard();
  static void resetStandard();

  std::optional<std::string> item(const std::string& name) const;
  bool setItem(const std::string& name, const std::string& value);
  bool removeItem(const std::string& name);

  const std::filesystem::path& file() const { return file_; }
  // Where the items go: "Secret Service" or "file".
  bool usesKeyring() const { return keyring_ != nullptr; }
  // The file was refused when the store was made (not a regular file, or
  // too large): it is left as it is, and the items it would hold are kept
  // in memory only.
  bool keptInMemory() const { return keptInMemory_; }

 private:
  bool save();  // caller holds mutex_
  std::filesystem::path file_;
  bool keptInMemory_ = false;
  mutable std::mutex mutex_;
  struct Items;
  std::shared_ptr<Items> items_;
  std::unique_ptr<SecretService> keyring_;
};

}  // namespace platform
