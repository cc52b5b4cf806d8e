#pragma once

// Where a file of the application lies, reached as the opener reaches it
// (local_file.h): the folder that holds it, opened without following a link
// under the data folder, and the file's name in that folder. What the
// opener, the atomic writes and the data folder's lock build on.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/local_file.h"

namespace platform {

struct LocalPlace {
  LocalFd folder;  // the folder that holds the file, when reached
  std::string name;
  bool missing = false;  // a folder on the way is not there (and was not to be made)
  std::string why;       // when not reached: the reason, in a few words

  bool reached() const { return folder.valid(); }
};

// The folder of `file`, reached from the data folder's descriptor one folder
// at a time (O_NOFOLLOW) when the file lies under it, else the folder its
// path names; `makeFolders` makes the missing ones (0700).
LocalPlace placeOfLocalFile(const std::filesystem::path& file, bool makeFolders);

// What stands at a name or behind a descriptor, as the opener judges it.
struct LocalEntry {
  enum class Kind {
    kMissing,  // nothing of that name
    kRegular,  // a regular file
    kOther,    // anything else, or what could not be looked at
  };
  Kind kind = Kind::kMissing;
  uint64_t size = 0;  // kRegular: its size
  std::string why;    // kOther: what it is ("a FIFO", "a link") or why it could not be seen

  bool regular() const { return kind == Kind::kRegular; }
  bool missing() const { return kind == Kind::kMissing; }
};

// The entry `name` of the folder `folder` (a descriptor), its own name not
// followed when it is a link.
LocalEntry localEntryAt(int folder, const std::string& name);
// The file a descriptor holds.
LocalEntry localEntryOf(int fd);

// The names of the regular files in the folder `folder` (a descriptor), in
// no order, at most `maxEntries` entries looked at.
std::vector<std::string> regularFilesIn(int folder, size_t maxEntries);

// What an entry is, in a few words, for a refusal ("a FIFO", "a link").
std::string kindOfLocalEntry(mode_t mode);

// The test point (TestGate) every open, removal and move of the opener
// passes between the check of what the name holds (the name moved onto, for
// a move) and its use, and a whole write once its temporary is open, with
// the name as its detail: where a name swapped by someone else would fall.
inline constexpr const char* kBeforeLocalOpen = "local file: before its open";
void beforeLocalOpen(const std::filesystem::path& file);

// Logs a refusal of `file` once: "local file: refused FILE (WHY)".
void logLocalRefusal(const std::filesystem::path& file, const std::string& why);

}  // namespace platform
