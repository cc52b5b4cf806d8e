#pragma once

// A descriptor of a local file, owned: what the one opener (local_file.h)
// gives, and what a class that keeps a file open holds. Any thread.

#include <string>

namespace platform {

// A descriptor the opener gave; closed when it goes.
class LocalFd {
 public:
  LocalFd() = default;
  explicit LocalFd(int fd) : fd_(fd) {}
  ~LocalFd();
  LocalFd(LocalFd&& other) noexcept : fd_(other.release()) {}
  LocalFd& operator=(LocalFd&& other) noexcept;
  LocalFd(const LocalFd&) = delete;
  LocalFd& operator=(const LocalFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // The descriptor, no longer closed by this object.
  int release();
  // A name by which a library that opens files by their names reaches this
  // very file, whatever its name now leads to ("/proc/self/fd/N").
  std::string nameForLibrary() const;

 private:
  int fd_ = -1;
};

}  // namespace platform
