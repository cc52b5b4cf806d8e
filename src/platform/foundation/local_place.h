#pragma once

// Where a file of the application lies, reached as the opener reaches it
// (local_file.h): the folder that holds it, opened without following a link
// under the data folder, and the file's name in that folder. What the
// opener, the atomic writes and the data folder's lock build on.

#include <sys/stat.h>

#include <filesystem>
#include <string>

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

// What an entry is, in a few words, for a refusal ("a FIFO", "a link").
std::string kindOfLocalEntry(mode_t mode);

// Logs a refusal of `file` once: "local file: refused FILE (WHY)".
void logLocalRefusal(const std::filesystem::path& file, const std::string& why);

}  // namespace platform
