#include "platform/foundation/data_folder_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/local_file.h"

namespace platform {

namespace {
// The lock file is made empty and never written: anything larger is not it.
constexpr uint64_t kMaxLockFileBytes = 4096;
}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::filesystem::path& folder,
                                                     Outcome& outcome, std::string& why) {
  const auto file = folder / kFileName;
  // Through the opener: never truncated, a link, FIFO or folder in its
  // place refused, and not inherited by a program this one starts (it would
  // hold the folder after this one ends).
  LocalOpen opened = openLocalFile(file, LocalAccess::kReadWrite, kMaxLockFileBytes);
  if (!opened.opened()) {
    outcome = Outcome::kFailed;
    why = file.string() + ": " + opened.why;
    return nullptr;
  }
  int rc;
  do {
    rc = ::flock(opened.fd.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    outcome = error == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kFailed;
    why = file.string() + ": " + std::strerror(error);
    return nullptr;
  }
  outcome = Outcome::kHeld;
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(std::move(opened.fd)));
}

}  // namespace platform
