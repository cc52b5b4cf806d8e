/*
 * Keeps a JSON object of named values in memory and mirrors it to one file. The constructor loads
 * the file, getters convert whatever type is stored to the one asked for, and the typed setters
 * all go through setObject, which changes memory only. Nothing reaches the disk until
 * synchronize() is called. One lock guards the values, a second one the writing.
 */
#include "user_defaults.h"

#include <memory>

#include "app_paths.h"
#include "atomic_file.h"
#include "local_file.h"
#include "log.h"

namespace platform {

namespace {
std::mutex gStandardDefaultsMutex;

// The file's text of the values.
std::string fileText(const nlohmann::json& values) {
  // With the replace handler, invalid UTF-8 in a string is written as U+FFFD; the default handler
  // would throw. Both the constructor and synchronize() use this text, so their results can be
  // compared.
  return values.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Never destroyed by a static destructor (made on first use).
std::unique_ptr<UserDefaults>& gStandardDefaults = *new std::unique_ptr<UserDefaults>;
}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  removeInterruptedWrites(file_);
  const auto read = readLocalFile(file_, kMaxStoreFileBytes);
  // What is not a regular file of a store's size stays as it is: the values
  // live in memory only for this run.
  keptInMemory_ = read.refused();
  if (read.read()) {
    // Exceptions are off: malformed text gives a discarded value, which is not an object and so
    // ends in the log line below.
    auto json = nlohmann::json::parse(read.bytes, nullptr, false);
    if (json.is_object()) {
      values_ = std::move(json);
      // Holds the values written out anew, not the bytes read, so a file that differs only in
      // spacing is not rewritten.
      saved_ = fileText(values_);
    } else
      log("UserDefaults", "unreadable file, starting empty: " + file_.string());
  }
}

UserDefaults& UserDefaults::standard() {
  std::lock_guard lock(gStandardDefaultsMutex);
  if (!gStandardDefaults)
    gStandardDefaults =
        std::make_unique<UserDefaults>(AppPaths::shared().dataDir() / "defaults.json");
  return *gStandardDefaults;
}

void UserDefaults::resetStandard() {
  std::lock_guard lock(gStandardDefaultsMutex);
  // References handed out by standard() dangle from here on; the next call builds a new store from
  // the file.
  gStandardDefaults.reset();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  // Matches the numeric form: a stored true reads as "1", not "true".
  if (it->is_boolean()) return std::string(it->get<bool>() ? "1" : "0");
  return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    // Other strings count by their leading integer: "12abc" is true, "0" and "on" are false.
    return s == "YES" || s == "yes" || s == "true" || (!s.empty() && std::atoi(s.c_str()) != 0);
  }
  return false;
}

long long UserDefaults::integerForKey(const std::string& key) const {
  // Drops the fraction: a stored 3.9 or "3.9" gives 3.
  return static_cast<long long>(doubleForKey(key));
}

double UserDefaults::doubleForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (it->is_string()) return std::atof(it->get_ref<const std::string&>().c_str());
  return 0;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
  setObject(key, value);
}
void UserDefaults::setBool(const std::string& key, bool value) {
  setObject(key, value);
}
void UserDefaults::setInteger(const std::string& key, long long value) {
  setObject(key, value);
}
void UserDefaults::setDouble(const std::string& key, double value) {
  setObject(key, value);
}

void UserDefaults::setObject(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  values_[key] = std::move(value);
}

void UserDefaults::removeObject(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
}

bool UserDefaults::synchronize() {
  if (keptInMemory_) return false;
  std::string now;
  {
    std::lock_guard lock(mutex_);
    // The text is taken under mutex_, which is released before the write, so getters and setters
    // do not wait for the disk.
    now = fileText(values_);
  }
  // Each write waits for the disk: one that would change nothing is skipped.
  std::lock_guard lock(writeMutex_);
  if (saved_ == now) return true;
  if (!writeFileAtomically(file_, now, 0600)) return false;
  // Set only after a successful write, so a failed one is tried again at the next call.
  saved_ = std::move(now);
  return true;
}

}  // namespace platform
