/*
 * Keeps the facts needed to continue a partial download in a small text file, and judges whether a
 * partial answer fits them. A record is made from a whole answer, written as three lines (total,
 * validator, digest in hex), and read back before the next attempt. The answer to that attempt is
 * then compared with the record, and whatever is missing or doubtful there counts as no match,
 * except an absent length or digest.
 */
#include "platform/net/resume_record.h"

#include <charconv>
#include <cstring>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/net/repr_digest.h"

namespace platform {

namespace {

constexpr size_t kRecordCap = 4096;  // a total, one header value and a digest

// The whole text must be a decimal number: "12x" stops short of the end, empty text is an error,
// and a minus sign, which from_chars accepts, is caught by the range check.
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

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hexOf(std::string_view bytes) {
  std::string text;
  // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7F too: 0xAF becomes
  // "af".
  for (unsigned char c : bytes) {
    text += kHexDigits[c >> 4];
    text += kHexDigits[c & 15];
  }
  return text;
}

// Takes lower-case digits only, as hexOf writes them. Empty text gives empty bytes, not a failure,
// which read() relies on for a record without a digest.
std::optional<std::string> bytesOfHex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const char* high = std::strchr(kHexDigits, text[i]);
    const char* low = std::strchr(kHexDigits, text[i + 1]);
    // strchr also finds the terminating zero of kHexDigits, so a zero character has to be refused
    // by itself.
    if (!text[i] || !text[i + 1] || !high || !low) return std::nullopt;
    bytes += static_cast<char>((high - kHexDigits) << 4 | (low - kHexDigits));
  }
  return bytes;
}

// The line that starts at `at`, without its newline; `at` moves past it.
std::string_view nextLine(std::string_view text, size_t& at) {
  // After a last line without a newline `at` is one past the size, where substr would throw.
  if (at >= text.size()) return {};
  const size_t newline = text.find('\n', at);
  const size_t end = newline == std::string_view::npos ? text.size() : newline;
  const std::string_view line = text.substr(at, end - at);
  at = end + 1;
  return line;
}

}  // namespace

std::optional<ResumeRecord> ResumeRecord::read(const std::filesystem::path& file,
                                               bool* placeRefused) {
  const auto record = readLocalFile(file, kRecordCap);
  // Set ahead of the return below, so the caller learns of a refused place although it gets no
  // record.
  if (placeRefused) *placeRefused = record.refused() && !record.tooLarge;
  if (!record.read()) return std::nullopt;
  const std::string_view text(record.bytes);
  // Even the shortest record written holds newlines, so text without one is not a usable record.
  if (text.find('\n') == std::string_view::npos) return std::nullopt;
  size_t at = 0;
  const auto total = number(nextLine(text, at));
  if (!total || *total <= 0) return std::nullopt;
  const std::string_view validator = nextLine(text, at);
  // A record written before digests were kept has no third line.
  const auto digest = bytesOfHex(nextLine(text, at));
  if (!digest || (!digest->empty() && digest->size() != kSha256Bytes)) return std::nullopt;
  // The validator is copied because its view points into record.bytes, which ends with this
  // function.
  return ResumeRecord{*total, std::string(validator), *digest};
}

bool ResumeRecord::write(const std::filesystem::path& file) const {
  // The order of the lines is the format: read() takes them by position.
  return writeFileAtomically(
      file, std::to_string(total) + "\n" + validator + "\n" + hexOf(digest) + "\n");
}

std::optional<ResumeRecord> ResumeRecord::ofAnswer(const HttpResponse& answer) {
  const int64_t length = answer.contentLength();
  if (length <= 0) return std::nullopt;
  std::string validator = validatorOf(answer);
  // A header value on one line only: the record keeps one per line.
  if (validator.find_first_of("\r\n") != std::string::npos) validator.clear();
  // An unreadable digest is none to resume against; this answer's own
  // check still refuses its file.
  return ResumeRecord{length, std::move(validator), givenSha256(answer).value_or("")};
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
  // A slash ahead of the dash would make the length of `last` below wrap around.
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
    return std::nullopt;
  const auto first = number(value.substr(0, dash));
  const auto last = number(value.substr(dash + 1, slash - dash - 1));
  const auto total = number(value.substr(slash + 1));
  // Both ends are inclusive, so "bytes 0-99/100" is the largest range of 100 bytes and a last of
  // 100 is refused. An unknown total, "*", fails as a number.
  if (!first || !last || !total || *first > *last || *last >= *total) return std::nullopt;
  return ContentRange{*first, *last, *total};
}

bool continuesPartialFile(const HttpResponse& answer, int64_t kept, const ResumeRecord& record) {
  const auto header = answer.header("Content-Range");
  const auto range = header ? parseContentRange(*header) : std::nullopt;
  // With 400 bytes kept of 1000, only "bytes 400-999/1000" passes, and a length announced must be
  // 600.
  if (!range || range->first != kept || range->total != record.total ||
      range->last != record.total - 1)
    return false;
  const int64_t length = answer.contentLength();
  if (length >= 0 && length != range->last - range->first + 1) return false;
  // Only the validator of the file kept tells that the rest is of it.
  if (record.validator.empty() || validatorOf(answer) != record.validator) return false;
  const auto digest = givenSha256(answer);
  // A malformed digest arrives here as "", which differs from a recorded one and so refuses the
  // answer.
  return !digest || record.digest.empty() || *digest == record.digest;
}

}  // namespace platform
