#pragma once

// What a resumable download keeps beside its partial file: the total the
// first answer announced, the validator it gave (its ETag, else its
// Last-Modified) and the digest of the whole file it gave (Repr-Digest), so
// that a resume asks for the same file (If-Range), takes only the rest of
// that file, and checks the whole against the digest. Internal to
// platform_net.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_response.h"

namespace platform {

struct ResumeRecord {
  int64_t total = 0;      // bytes of the whole file
  std::string validator;  // sent as If-Range; "" when the answer gave none
  std::string digest;     // the whole file's SHA-256 (32 bytes); "" when none was given

  // The record of a partial file; none when missing or unreadable. When
  // what stands in its place is no record file to replace (a link, a FIFO,
  // a folder: not a file merely too large), `placeRefused` is set; the
  // opener has logged why.
  static std::optional<ResumeRecord> read(const std::filesystem::path& file,
                                          bool* placeRefused = nullptr);
  bool write(const std::filesystem::path& file) const;
  // The record of a whole answer: its length, validator and digest; none
  // when it announced no length.
  static std::optional<ResumeRecord> ofAnswer(const HttpResponse& answer);
};

// Where the record of a partial file lies: "resume/<name>" beside it.
std::filesystem::path resumeRecordPath(const std::filesystem::path& partialFile);

// "bytes first-last/total" of a Content-Range header.
struct ContentRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t total = 0;
};
std::optional<ContentRange> parseContentRange(std::string_view value);

// Whether a 206 continues the partial file of `kept` bytes as recorded:
// the range starts at the kept length and runs to the end of a file of the
// recorded total, the length announced (if any) is that of the range, the
// answer carries the recorded validator (a record without one continues
// nothing), and a digest given (if any) is the recorded one.
bool continuesPartialFile(const HttpResponse& answer, int64_t kept, const ResumeRecord& record);

}  // namespace platform
