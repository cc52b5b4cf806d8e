#pragma once

// What an answer sends of a file for the byte ranges its request asked
// (RFC 9110, 14): the whole file without ranges; one part with its
// Content-Range; several as multipart/byteranges, each part naming the
// file's true size; and 416 with "bytes */SIZE" when no range starts inside
// the file. A range is cut at the file's end, and ranges that overlap or
// touch are joined. The body is written from the file a piece at a time.

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "served_file.h"

namespace agentsim {

class RangedBody {
 public:
  // The answer to `ranges` (as the library parsed them: -1 for a missing
  // end, or for the start of a suffix range) of `file`, whose content type
  // is `contentType`.
  RangedBody(const httplib::Ranges& ranges, std::shared_ptr<const ServedFile> file,
             const std::string& contentType);

  // 200, 206, or 416 for ranges of which none starts inside the file.
  int status() const { return status_; }
  // The Content-Range header's value ("" when none goes with the answer).
  const std::string& contentRange() const { return contentRange_; }
  const std::string& contentType() const { return contentType_; }
  // The body's length in bytes.
  uint64_t size() const { return size_; }
  // Writes `length` bytes of the body from `offset` to the sink, a piece at
  // a time; the file's byte at `spoilAt` goes out changed. False when the
  // sink refused or the file ended early.
  bool write(uint64_t offset, uint64_t length, httplib::DataSink& sink,
             uint64_t spoilAt = UINT64_MAX) const;

 private:
  // A stretch of the body: text of its own (a part's head), or bytes of the
  // file.
  struct Stretch {
    std::string text;
    uint64_t fileOffset = 0;
    uint64_t length = 0;
  };

  std::shared_ptr<const ServedFile> file_;
  int status_ = 200;
  std::string contentRange_;
  std::string contentType_;
  std::vector<Stretch> stretches_;
  uint64_t size_ = 0;
};

}  // namespace agentsim
