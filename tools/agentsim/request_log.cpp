#include "request_log.h"

#include <cctype>
#include <string_view>
#include <vector>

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
// A servlet's query value or header value is kept to its beginning.
constexpr size_t kValueBytes = 200;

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

// The console masks a person's data too; the kept entries, which the
// server's control endpoint lists for inspection, only the secrets.
nlohmann::json redacted(const nlohmann::json& value,
                        platform::Redaction redaction = platform::Redaction::kSecretsAndPersonal) {
  auto out = platform::redactJson(value, redaction);
  maskSimSecrets(out);
  return out;
}

void logClipped(std::string_view what, std::string_view text) {
  if (!platform::logIsWritten()) return;
  const std::string label = "agentsim " + std::string(what);
  if (text.size() <= kLineBytes) return platform::log(label, text);
  std::string clipped(text.substr(0, kLineBytes));
  clipped += "... (" + std::to_string(text.size()) + " bytes)";
  platform::log(label, clipped);
}

// The value's beginning and its size when it is long. The cut never splits
// a UTF-8 character.
std::string cutValue(const std::string& value) {
  if (value.size() <= kValueBytes) return value;
  size_t end = kValueBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return value.substr(0, end) + "... (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace

void RequestLog::add(const std::string& serviceCode, const nlohmann::json& header,
                     const nlohmann::json& body) {
  if (platform::logIsWritten()) logClipped(serviceCode, service::compactJson(redacted(body)));
  std::string bodyText = service::compactJson(redacted(body, platform::Redaction::kSecretsOnly));
  if (bodyText.size() > kEntryBytes)
    bodyText = service::compactJson({{"omitted", std::to_string(bodyText.size()) + " bytes"}});
  // The text of {"serviceCode","header","body"} as an object prints it: its
  // members in the order of their names.
  std::string entry = "{\"body\":";
  entry += bodyText;
  entry += ",\"header\":";
  entry += service::compactJson(redacted(header, platform::Redaction::kSecretsOnly));
  entry += ",\"serviceCode\":";
  entry += service::compactJson(serviceCode);
  entry += '}';
  keep(std::move(entry));
}

void RequestLog::addServletCall(const std::string& servlet, const nlohmann::json& query,
                                const std::string& range) {
  auto safeQuery = redacted(query);
  for (auto& [name, value] : safeQuery.items())
    if (value.is_string()) value = cutValue(value.get<std::string>());
  const std::string safeRange = cutValue(range);
  const std::string queryText = service::compactJson(safeQuery);
  logClipped(servlet, queryText + " " + safeRange);
  keep(service::compactJson(
      {{"servlet", servlet}, {"query", std::move(safeQuery)}, {"range", safeRange}}));
}

void RequestLog::addRefusal(const std::string& serviceCode, const std::string& reason) {
  platform::log("agentsim " + serviceCode, "refused: " + reason);
  keep(service::compactJson({{"serviceCode", serviceCode}, {"refused", reason}}));
}

void RequestLog::keep(std::string entryText) {
  // Entries that fall out are freed after the lock, so that requests
  // keeping theirs never wait for it.
  std::vector<std::string> dropped;
  std::lock_guard lock(mutex_);
  // Each entry is numbered as it comes, "seq" its last member: a reader
  // tells the entries after one it saw however many fell out meanwhile.
  entryText.pop_back();
  entryText += entryText.size() > 1 ? ",\"seq\":" : "\"seq\":";
  entryText += std::to_string(++lastSeq_);
  entryText += '}';
  keptBytes_ += entryText.size();
  entries_.push_back(std::move(entryText));
  while (entries_.size() > kKept || (keptBytes_ > kBudgetBytes && entries_.size() > 1)) {
    keptBytes_ -= entries_.front().size();
    dropped.push_back(std::move(entries_.front()));
    entries_.pop_front();
  }
}

size_t RequestLog::keptBytes() const {
  std::lock_guard lock(mutex_);
  return keptBytes_;
}

std::string RequestLog::entriesText() const {
  std::lock_guard lock(mutex_);
  std::string out = "[";
  for (const auto& entry : entries_) {
    if (out.size() > 1) out += ',';
    out += entry;
  }
  out += ']';
  return out;
}

void RequestLog::clear() {
  std::deque<std::string> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(entries_);
  keptBytes_ = 0;
}

}  // namespace agentsim
