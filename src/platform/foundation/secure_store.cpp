#include "secure_store.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app_paths.h"
#include "atomic_file.h"
#include "local_file.h"
#include "log.h"
#include "secret_service.h"

namespace platform {

struct SecureStore::Items {
  nlohmann::json values = nlohmann::json::object();
};

namespace {
std::mutex gStandardStoreMutex;
// Never destroyed by a static destructor (made on first use).
std::unique_ptr<SecureStore>& gStandardStore = *new std::unique_ptr<SecureStore>;
}  // namespace

SecureStore::SecureStore(std::filesystem::path file, Backend backend)
    : file_(std::move(file)), items_(std::make_shared<Items>()) {
  if (backend == Backend::kKeyring) keyring_ = SecretService::connect(file_.string());
  removeInterruptedWrites(file_);  // they may hold secrets
  const auto read = readLocalFile(file_, kMaxStoreFileBytes);
  // What is not a regular file of a store's size stays as it is: the items
  // live in memory (and the keyring) only for this run.
  keptInMemory_ = read.refused();
  if (read.read()) {
    auto json = nlohmann::json::parse(read.bytes, nullptr, false);
    if (json.is_object()) items_->values = std::move(json);
  }
}

SecureStore::~SecureStore() = default;

SecureStore& SecureStore::standard() {
  std::lock_guard lock(gStandardStoreMutex);
  if (!gStandardStore) {
    const char* choice = std::getenv("AGENT_SECURE_STORE");
    const bool fileOnly = choice && std::string_view(choice) == "file";
    gStandardStore =
        std::make_unique<SecureStore>(AppPaths::shared().dataDir() / "secure-store.json",
                                      fileOnly ? Backend::kFile : Backend::kKeyring);
    log("secure store", gStandardStore->usesKeyring() ? "Secret Service" : "file (mode 0600)");
  }
  return *gStandardStore;
}

void SecureStore::resetStandard() {
  std::lock_guard lock(gStandardStoreMutex);
  gStandardStore.reset();
}

std::optional<std::string> SecureStore::item(const std::string& name) const {
  std::lock_guard lock(mutex_);
  if (keyring_) {
    if (auto value = keyring_->lookup(name)) return value;
  }
  auto it = items_->values.find(name);
  if (it == items_->values.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool SecureStore::setItem(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (keyring_ && keyring_->store(name, value)) {
    // Kept in the keyring: no copy stays in the file.
    if (items_->values.erase(name) == 0) return true;
    return save();
  }
  items_->values[name] = value;
  const bool saved = save();
  // Where the item went, by its name (never its value): the log names the
  // keyring only for what the keyring took.
  if (keyring_)
    log("secure store", name + ": the keyring refused it; " +
                            (saved ? "kept in " + file_.filename().string() + " (mode 0600)"
                                   : std::string("kept in memory for this run")));
  return saved;
}

bool SecureStore::removeItem(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (keyring_) keyring_->clear(name);
  if (items_->values.erase(name) == 0) return true;
  return save();
}

bool SecureStore::save() {
  if (keptInMemory_) return false;
  return writeFileAtomically(
      file_, items_->values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

}  // namespace platform
