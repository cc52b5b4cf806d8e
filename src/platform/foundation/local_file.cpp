#include "platform/foundation/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/log.h"

namespace platform {

namespace {

// The kind of a file that is not read, in a few words.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

LocalFile refuse(const std::filesystem::path& file, std::string why) {
  log("local file", "refused " + file.string() + " (" + why + "): the default holds");
  LocalFile result;
  result.state = LocalFile::State::kRefused;
  result.why = std::move(why);
  return result;
}

LocalFile refuseAsTooLarge(const std::filesystem::path& file, std::string why) {
  LocalFile refused = refuse(file, std::move(why));
  refused.tooLarge = true;
  return refused;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

LocalFile readLocalFile(const std::filesystem::path& file, size_t maxBytes, LocalFileBound bound) {
  // What the name leads to is judged before it is opened: opening a device
  // may do something of its own.
  struct stat named {};
  if (::stat(file.c_str(), &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return refuse(file, std::strerror(errno));
  }
  if (!S_ISREG(named.st_mode)) return refuse(file, kindOf(named.st_mode));
  // Not blocking: had the name been swapped for a FIFO meanwhile, its
  // opening would wait for a writer.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    return refuse(file, std::strerror(errno));
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return refuse(file, std::strerror(errno));
  if (!S_ISREG(opened.st_mode)) return refuse(file, kindOf(opened.st_mode));
  const auto size = static_cast<uintmax_t>(opened.st_size);
  if (size > maxBytes && bound == LocalFileBound::kRefuseLarger)
    return refuseAsTooLarge(file,
                            std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));

  LocalFile result;
  result.state = LocalFile::State::kRead;
  result.bytes.reserve(static_cast<size_t>(std::min<uintmax_t>(size, maxBytes)));
  // One byte past the bound tells a file that grew since it was measured,
  // or one that goes on past the head taken.
  const size_t want = maxBytes + 1;
  size_t have = 0;
  char chunk[16 * 1024];
  while (have < want) {
    const size_t room = std::min(sizeof chunk, want - have);
    const ssize_t n = ::read(fd.get(), chunk, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(file, std::strerror(errno));
    if (n == 0) break;
    result.bytes.append(chunk, static_cast<size_t>(n));
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    if (bound == LocalFileBound::kRefuseLarger)
      return refuseAsTooLarge(file, "more than " + std::to_string(maxBytes) + " bytes");
    result.cut = true;
    result.bytes.resize(maxBytes);
  }
  return result;
}

}  // namespace platform
