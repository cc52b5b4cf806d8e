#include "request_log.h"

#include <cctype>
#include <string_view>

#include "platform/foundation/log.h"
#include "platform/foundation/log_output.h"
#include "service/codec/json_values.h"

namespace agentsim {

namespace {

constexpr size_t kKept = 500;
// The kept entries together stay within this many bytes of JSON text, and
// an entry larger than kEntryBytes keeps only the size of its body.
constexpr size_t kBudgetBytes = size_t{16} << 20;
constexpr size_t kEntryBytes = size_t{2} << 20;
// The console shows the beginning of a long line.
constexpr size_t kLineBytes = 4096;

// Fields this server keeps out of its log besides the application's own
// list of secret names: the push token in any of its spellings.
bool isSimSecretName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.starts_with("devicetoken") || lower == "pushtoken";
}

// Masks the secret members in place (the value is already cut to a bounded
// depth).
void maskSimSecrets(nlohmann::json& value) {
  if (value.is_object()) {
    for (auto& [name, member] : value.items()) {
      if (isSimSecretName(name) && !member.is_null() && !member.is_structured())
        member = "******";
      else
        maskSimSecrets(member);
    }
  } else if (value.is_array()) {
    for (auto& member : value) maskSimSecrets(member);
  }
}

nlohmann::json redacted(const nlohmann::json& value) {
  auto out = platform::redactJson(value);
  maskSimSecrets(out);
  return out;
}

void logClipped(const std::string& label, std::string text) {
  if (!platform::logIsWritten()) return;
  if (text.size() > kLineBytes) {
    const size_t size = text.size();
    text.resize(kLineBytes);
    text += "... (" + std::to_string(size) + " bytes)";
  }
  platform::log(label, text);
}

}  // namespace

void RequestLog::add(const std::string& serviceCode, const nlohmann::json& header,
                     const nlohmann::json& body) {
  auto safeBody = redacted(body);
  std::string text = service::compactJson(safeBody);
  size_t size = text.size();
  logClipped("agentsim " + serviceCode, std::move(text));
  if (size > kEntryBytes) {
    safeBody = {{"omitted", std::to_string(size) + " bytes"}};
    size = service::compactJson(safeBody).size();
  }
  auto safeHeader = redacted(header);
  // The entry's size as JSON text, from the parts already measured.
  size += service::compactJson(safeHeader).size() + serviceCode.size() + 40;
  keep({{"serviceCode", serviceCode},
        {"header", std::move(safeHeader)},
        {"body", std::move(safeBody)}},
       size);
}

void RequestLog::addServletCall(const std::string& servlet, const nlohmann::json& query,
                                const std::string& range) {
  const auto safeQuery = redacted(query);
  logClipped("agentsim " + servlet, service::compactJson(safeQuery) + " " + range);
  keep({{"servlet", servlet}, {"query", safeQuery}, {"range", range}});
}

void RequestLog::addRefusal(const std::string& serviceCode, const std::string& reason) {
  platform::log("agentsim " + serviceCode, "refused: " + reason);
  keep({{"serviceCode", serviceCode}, {"refused", reason}});
}

void RequestLog::keep(nlohmann::json entry) {
  const size_t size = service::compactJson(entry).size();
  keep(std::move(entry), size);
}

void RequestLog::keep(nlohmann::json entry, size_t size) {
  std::lock_guard lock(mutex_);
  entries_.push_back({std::move(entry), size});
  keptBytes_ += size;
  while (entries_.size() > kKept || (keptBytes_ > kBudgetBytes && entries_.size() > 1)) {
    keptBytes_ -= entries_.front().bytes;
    entries_.pop_front();
  }
}

size_t RequestLog::keptBytes() const {
  std::lock_guard lock(mutex_);
  return keptBytes_;
}

nlohmann::json RequestLog::entries() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& kept : entries_) out.push_back(kept.entry);
  return out;
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  keptBytes_ = 0;
}

}  // namespace agentsim
