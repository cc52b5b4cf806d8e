#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/local_fd.h"

namespace platform {

// One application per data folder: a lock on the file "agentapp.lock" in
// the folder, held from take() until the object goes or the process ends
// (the kernel lets go of it on a crash or a kill). The lock file is opened
// through the opener (local_file.h): made once (empty, 0600), never written,
// truncated or removed, never inherited by a program the application
// starts; a link, FIFO, folder or device in its place is refused and left.
// Taking the lock, or failing to, changes no file of the folder.
class DataFolderLock {
 public:
  enum class Outcome {
    kHeld,           // this process holds the folder
    kHeldElsewhere,  // another process does: this one must not go on
    kFailed,         // the lock file cannot be made, opened or locked (`why`): the folder
                     // is not this process's either
  };
  static constexpr const char* kFileName = "agentapp.lock";

  // Tries once, without waiting. The lock when it is held; otherwise null,
  // with the outcome and, for kFailed, the reason.
  static std::unique_ptr<DataFolderLock> take(const std::filesystem::path& folder, Outcome& outcome,
                                              std::string& why);
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(LocalFd file) : file_(std::move(file)) {}
  LocalFd file_;  // closed when the lock goes, and with it the lock
};

}  // namespace platform
