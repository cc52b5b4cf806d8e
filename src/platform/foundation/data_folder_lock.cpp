#include "platform/foundation/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::filesystem::path& folder,
                                                     Outcome& outcome, std::string& why) {
  const auto file = folder / kFileName;
  // Never truncated; a link in its place is not followed; not inherited by
  // a program this one starts (it would hold the folder after this ends).
  const int fd = ::open(file.c_str(),
                        O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    outcome = Outcome::kFailed;
    why = file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    outcome = Outcome::kFailed;
    why = file.string() + ": not a regular file";
    return nullptr;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    outcome = error == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kFailed;
    why = file.string() + ": " + std::strerror(error);
    return nullptr;
  }
  outcome = Outcome::kHeld;
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  ::close(fd_);  // and with it the lock
}

}  // namespace platform
