#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

// The persistent key-value store of the application: one JSON file in the
// data folder. Values change in memory at once and reach the file at
// synchronize(). A missing value and the empty text are different states.
// Safe to use from any thread.
class UserDefaults {
 public:
  explicit UserDefaults(std::filesystem::path file);

  // The store in "<data folder>/defaults.json", made on first use.
  static UserDefaults& standard();
  // Drops the standard store; the next standard() reads the file anew from
  // the current data folder (tests, or after the data folder changed).
  static void resetStandard();

  std::optional<std::string> stringForKey(const std::string& key) const;  // numbers as text
  bool boolForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  std::optional<nlohmann::json> objectForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;

  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, long long value);
  void setDouble(const std::string& key, double value);
  void setObject(const std::string& key, nlohmann::json value);
  void removeObject(const std::string& key);

  // Writes the file atomically when the values differ from those last read
  // or written (an unchanged store leaves the file alone); false when it
  // could not be written, or the file was refused when the store was made
  // (not a regular file, or too large: it is left as it is, the values kept
  // in memory only).
  bool synchronize();
  bool keptInMemory() const { return keptInMemory_; }

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool keptInMemory_ = false;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  std::mutex writeMutex_;
  std::optional<std::string> saved_;  // the file's values as last read or written
};

}  // namespace platform
