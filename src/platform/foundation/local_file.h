#pragma once

// The one opener of the files the application reads and writes: its data
// folder's settings, stores, databases, lock, downloads and their records,
// the address book, the album's pictures, a script and its snapshots.
//
// - No link is followed: not the file's own name, and not a folder on the
//   way to it under the data folder (each folder is opened relative to the
//   one before it, from the data folder's own descriptor). A file outside the
//   data folder is reached through the folders its path names, but is no
//   link itself.
// - Only a regular file is opened, and one no larger than its bound: a
//   FIFO, a device, a socket or a folder in a file's place is judged before
//   it is opened and once more after (fstat), and opening never waits (a
//   FIFO's open does not wait for a writer). A descriptor is never handed
//   to a program the application starts (close-on-exec).
// - Anything else is refused: the refusal is logged once, with the file and
//   the reason, the entry is left as it is, and the caller fails that one
//   operation and goes on.
//
// Any thread.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/local_fd.h"

namespace platform {

// How a file is opened.
enum class LocalAccess {
  kRead,       // an existing file, to read
  kReadWrite,  // to read and write, made (empty, 0600) when missing: a lock, a database
  kWrite,      // to write from its start: made when missing, emptied once opened
  kAppend,     // to write at its end, made when missing
};

// What an open gave.
struct LocalOpen {
  LocalFd fd;             // the file, when it was opened
  uint64_t size = 0;      // its size when it was opened
  bool missing = false;   // kRead: no such file (nothing wrong, nothing logged)
  bool tooLarge = false;  // refused for its size alone
  std::string why;        // when not opened: the reason, in a few words

  bool opened() const { return fd.valid(); }
};

// Opens `file` as above. An existing file larger than `maxBytes` is refused
// (kWrite, which empties it, takes any size). A file made is its owner's
// alone (0600), and so is a folder made on the way to it, when the access
// may write.
LocalOpen openLocalFile(const std::filesystem::path& file, LocalAccess access, uint64_t maxBytes);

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

// Reads a file through the opener, and no more than `maxBytes` of it.
LocalFile readLocalFile(const std::filesystem::path& file, size_t maxBytes,
                        LocalFileBound bound = LocalFileBound::kRefuseLarger);

// Reads a file the opener has opened (kRead), from its start, as
// readLocalFile does: for one that must stay open after it is read (a
// library then takes the very file by its descriptor). `file` names it in
// the log.
LocalFile readOpenedLocalFile(const LocalOpen& opened, const std::filesystem::path& file,
                              size_t maxBytes,
                              LocalFileBound bound = LocalFileBound::kRefuseLarger);

// The size of a regular file no larger than `maxBytes`; none when it is
// missing or refused (as the opener refuses it, logged).
std::optional<uint64_t> localFileSize(const std::filesystem::path& file, uint64_t maxBytes);

// Whether a regular file is there, as the opener would open it (what else
// stands there is refused, logged).
bool localFileExists(const std::filesystem::path& file);

// The names of the regular files in a folder reached as the opener reaches
// one, in no order, at most `maxEntries` entries looked at; links and
// whatever else is no regular file are left out.
std::vector<std::string> localFolderFiles(const std::filesystem::path& folder, size_t maxEntries);

// Removes a regular file; true when it is gone (or was never there). What
// is not a regular file is refused and left.
bool removeLocalFile(const std::filesystem::path& file);

// Moves a regular file to `to` (within one file system), replacing a
// regular file there and making the folders on the way. Refused, and
// nothing moved, when either name holds something else or a folder on the
// way is a link.
bool moveLocalFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a folder and the folders on the way (0700); true when it is there.
// A link or a file on the way is refused.
bool makeLocalFolders(const std::filesystem::path& folder);

// The most a store or settings file of the data folder may weigh.
inline constexpr size_t kMaxStoreFileBytes = size_t{4} << 20;
// The most a database of the data folder may weigh.
inline constexpr uint64_t kMaxDatabaseBytes = uint64_t{4} << 30;

}  // namespace platform
