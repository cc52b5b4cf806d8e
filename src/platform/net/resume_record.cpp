#include "platform/net/resume_record.h"

#include <charconv>
#include <system_error>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"

namespace platform {

namespace {

constexpr size_t kRecordCap = 4096;  // a total and one header value

std::optional<int64_t> number(std::string_view text) {
  int64_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

std::string validatorOf(const HttpResponse& answer) {
  if (auto tag = answer.header("ETag"); tag && !tag->empty()) return *tag;
  if (auto date = answer.header("Last-Modified"); date && !date->empty()) return *date;
  return {};
}

}  // namespace

std::optional<ResumeRecord> ResumeRecord::read(const std::filesystem::path& file) {
  const auto record = readLocalFile(file, kRecordCap);
  if (!record.read()) return std::nullopt;
  const std::string_view text(record.bytes);
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  const auto total = number(text.substr(0, newline));
  if (!total || *total <= 0) return std::nullopt;
  std::string_view validator = text.substr(newline + 1);
  if (!validator.empty() && validator.back() == '\n') validator.remove_suffix(1);
  return ResumeRecord{*total, std::string(validator)};
}

bool ResumeRecord::write(const std::filesystem::path& file) const {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return writeFileAtomically(file, std::to_string(total) + "\n" + validator + "\n");
}

std::optional<ResumeRecord> ResumeRecord::ofAnswer(const HttpResponse& answer) {
  const int64_t length = answer.contentLength();
  if (length <= 0) return std::nullopt;
  std::string validator = validatorOf(answer);
  // A header value on one line only: the record keeps one per line.
  if (validator.find_first_of("\r\n") != std::string::npos) validator.clear();
  return ResumeRecord{length, std::move(validator)};
}

std::filesystem::path resumeRecordPath(const std::filesystem::path& partialFile) {
  return partialFile.parent_path() / "resume" / partialFile.filename();
}

std::optional<ContentRange> parseContentRange(std::string_view value) {
  constexpr std::string_view kUnit = "bytes ";
  if (value.substr(0, kUnit.size()) != kUnit) return std::nullopt;
  value.remove_prefix(kUnit.size());
  const size_t dash = value.find('-');
  const size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
    return std::nullopt;
  const auto first = number(value.substr(0, dash));
  const auto last = number(value.substr(dash + 1, slash - dash - 1));
  const auto total = number(value.substr(slash + 1));
  if (!first || !last || !total || *first > *last || *last >= *total) return std::nullopt;
  return ContentRange{*first, *last, *total};
}

bool continuesPartialFile(const HttpResponse& answer, int64_t kept, const ResumeRecord& record) {
  const auto header = answer.header("Content-Range");
  const auto range = header ? parseContentRange(*header) : std::nullopt;
  if (!range || range->first != kept || range->total != record.total ||
      range->last != record.total - 1)
    return false;
  const int64_t length = answer.contentLength();
  if (length >= 0 && length != range->last - range->first + 1) return false;
  const std::string given = validatorOf(answer);
  return given.empty() || record.validator.empty() || given == record.validator;
}

}  // namespace platform
