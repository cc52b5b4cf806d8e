#pragma once

// What the servlets send as a file: a file of the data folder, opened
// through the platform's opener and read in pieces from its descriptor, or
// bytes made in memory (a drawn picture, a demo document). Either way a
// connection holds at most one piece of the file at a time, whatever its
// size, ranges included.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/local_fd.h"

namespace httplib {
class DataSink;
}

namespace agentsim {

// The most of a file one connection holds at once.
inline constexpr size_t kServedPieceBytes = size_t{64} << 10;

class ServedFile {
 public:
  // What an open of a file of the data folder gave.
  enum class Open {
    kOpened,   // a regular file, opened
    kMissing,  // nothing there
    kRefused,  // a link, FIFO, device or folder in its place (logged)
  };

  // Opens `file` through the opener, no link followed; its digest read in
  // pieces (kept for the file as it is, so a file served again is not read
  // twice). No file unless kOpened.
  static std::shared_ptr<const ServedFile> open(const std::filesystem::path& file, Open& result);
  // Bytes made in memory.
  static std::shared_ptr<const ServedFile> ofBytes(std::string bytes);

  uint64_t size() const { return size_; }
  // A strong tag of the bytes ("\"HEX\""), new when they change.
  const std::string& entityTag() const { return tag_; }
  // SHA-256 of the whole file, 32 bytes.
  const std::string& digest() const { return digest_; }

  // Writes `length` bytes from `offset` to the sink, a piece at a time; with
  // `spoilAt` below the size, that byte of the file goes out changed. False
  // when the file ended early or the sink refused.
  bool write(uint64_t offset, uint64_t length, httplib::DataSink& sink,
             uint64_t spoilAt = UINT64_MAX) const;

 private:
  ServedFile() = default;

  platform::LocalFd fd_;
  std::string bytes_;  // when made in memory
  uint64_t size_ = 0;
  std::string tag_;
  std::string digest_;
};

}  // namespace agentsim
