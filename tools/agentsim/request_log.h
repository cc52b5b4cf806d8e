#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace agentsim {

// What the application sent: one line per request in the log (standard
// error, long lines clipped) and the most recent entries for GET
// /_sim/requests, within a byte budget. Secrets are masked before anything
// is kept; each entry is kept as its JSON text, made once when it comes.
class RequestLog {
 public:
  void add(const std::string& serviceCode, const nlohmann::json& header,
           const nlohmann::json& body);
  // A request of a servlet: its query values and the Range it asked for,
  // each cut to its beginning when long.
  void addServletCall(const std::string& servlet, const nlohmann::json& query,
                      const std::string& range);
  // A request refused before its body was read.
  void addRefusal(const std::string& serviceCode, const std::string& reason);
  // The kept entries, oldest first, as the text of a JSON array; each has
  // its number in "seq", counted from 1 as they came.
  std::string entriesText() const;
  void clear();
  // The size of the kept entries as JSON text.
  size_t keptBytes() const;

 private:
  void keep(std::string entryText);

  mutable std::mutex mutex_;
  std::deque<std::string> entries_;
  size_t keptBytes_ = 0;
  uint64_t lastSeq_ = 0;  // the number of the newest entry; never reset
};

}  // namespace agentsim
