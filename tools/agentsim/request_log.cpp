#include "request_log.h"

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"

namespace agentsim {

namespace {
constexpr size_t kKept = 500;
}

void RequestLog::add(const std::string& serviceCode, const nlohmann::json& header,
                     const nlohmann::json& body) {
  const auto safeBody = platform::redactJson(body);
  platform::log("agentsim " + serviceCode, service::compactJson(safeBody));
  keep(
      {{"serviceCode", serviceCode}, {"header", platform::redactJson(header)}, {"body", safeBody}});
}

void RequestLog::addServletCall(const std::string& servlet, const nlohmann::json& query,
                                const std::string& range) {
  const auto safeQuery = platform::redactJson(query);
  platform::log("agentsim " + servlet, service::compactJson(safeQuery) + " " + range);
  keep({{"servlet", servlet}, {"query", safeQuery}, {"range", range}});
}

void RequestLog::addRefusal(const std::string& serviceCode, const std::string& reason) {
  platform::log("agentsim " + serviceCode, "refused: " + reason);
  keep({{"serviceCode", serviceCode}, {"refused", reason}});
}

void RequestLog::keep(nlohmann::json entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
  while (entries_.size() > kKept) entries_.pop_front();
}

nlohmann::json RequestLog::entries() const {
  std::lock_guard lock(mutex_);
  return nlohmann::json(std::vector<nlohmann::json>(entries_.begin(), entries_.end()));
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace agentsim
