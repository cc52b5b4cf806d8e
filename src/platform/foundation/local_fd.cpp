/*
 * Keeps one owner per descriptor: -1 means empty, and a move empties its source.
 */
#include "platform/foundation/local_fd.h"

#include <unistd.h>

namespace platform {

LocalFd::~LocalFd() {
  if (fd_ >= 0) ::close(fd_);
}

LocalFd& LocalFd::operator=(LocalFd&& other) noexcept {
  // A self-move would otherwise close the descriptor and keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int LocalFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::string LocalFd::nameForLibrary() const {
  return "/proc/self/fd/" + std::to_string(fd_);
}

}  // namespace platform
