#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// What a read of one of the application's own files gave.
struct LocalFile {
  enum class State {
    kMissing,  // no such file: nothing to read, nothing wrong
    kRead,     // `bytes` holds the whole file (or its head, see below)
    kRefused,  // not a regular file, larger than allowed, or unreadable
  };
  State state = State::kMissing;
  std::string bytes;
  std::string why;        // for kRefused: the reason, in a few words
  bool tooLarge = false;  // refused for its size alone
  bool cut = false;       // kReadHead: the file goes on past the bytes read

  bool read() const { return state == State::kRead; }
  bool refused() const { return state == State::kRefused; }
};

// How a file larger than the bound is taken.
enum class LocalFileBound {
  kRefuseLarger,  // the file is refused
  kReadHead,      // its first `maxBytes` are read
};

// Reads a file the application keeps (the data folder's stores, settings,
// address book, a download's resume record) and no more than `maxBytes` of
// it. Only a regular file is read: a link is followed to what it names, but
// a device (/dev/zero, /dev/urandom), a FIFO, a socket or a folder is
// refused without a byte read; a FIFO's opening does not wait for a writer.
// A refusal is logged once with the reason; the file itself is left as it
// is. Any thread.
LocalFile readLocalFile(const std::filesystem::path& file, size_t maxBytes,
                        LocalFileBound bound = LocalFileBound::kRefuseLarger);

// The most a store or settings file of the data folder may weigh.
inline constexpr size_t kMaxStoreFileBytes = size_t{4} << 20;

}  // namespace platform
