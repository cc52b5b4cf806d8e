#pragma once

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace agentsim {

// What the application sent: one line per request in the log (standard
// error, long lines clipped) and the most recent entries for GET
// /_sim/requests, within a byte budget. Secrets are masked before anything
// is kept.
class RequestLog {
 public:
  void add(const std::string& serviceCode, const nlohmann::json& header,
           const nlohmann::json& body);
  // A request of a servlet: its query values and the Range it asked for.
  void addServletCall(const std::string& servlet, const nlohmann::json& query,
                      const std::string& range);
  // A request refused before its body was read.
  void addRefusal(const std::string& serviceCode, const std::string& reason);
  nlohmann::json entries() const;
  void clear();
  // The size of the kept entries as JSON text.
  size_t keptBytes() const;

 private:
  void keep(nlohmann::json entry);
  // The same when the size of its JSON text is known.
  void keep(nlohmann::json entry, size_t size);

  struct Kept {
    nlohmann::json entry;
    size_t bytes;
  };
  mutable std::mutex mutex_;
  std::deque<Kept> entries_;
  size_t keptBytes_ = 0;
};

}  // namespace agentsim
