#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/local_file.h"
#include "platform/foundation/local_place.h"
#include "platform/foundation/log.h"

namespace platform {

namespace {

// The name of a temporary file of `name` before its unique ending.
std::string temporaryPrefix(const std::string& name) {
  return "." + name + ".";
}
constexpr size_t kUniqueLength = 6;

std::string uniqueEnding() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kUniqueLength] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::clock());
    for (size_t i = 0; i < kUniqueLength; ++i) random[i] = static_cast<unsigned char>(seed >> i);
  }
  std::string ending;
  for (unsigned char c : random) ending += kLetters[c % (sizeof kLetters - 1)];
  return ending;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int removeInterruptedWrites(const std::filesystem::path& file) {
  const LocalPlace place = placeOfLocalFile(file, false);
  if (!place.reached()) return 0;
  const std::string prefix = temporaryPrefix(place.name);
  const int listed = ::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!entries) {
    if (listed >= 0) ::close(listed);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    struct stat st {};
    if (::fstatat(place.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    if (::unlinkat(place.folder.get(), name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(entries);
  return removed;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  const LocalPlace place = placeOfLocalFile(file, true);
  if (!place.reached()) {
    logLocalRefusal(file, place.why);
    return false;
  }
  const int folder = place.folder.get();
  // Only a regular file is replaced: what else stands in its place is left.
  struct stat st {};
  if (::fstatat(folder, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(st.st_mode)) {
    logLocalRefusal(file, kindOfLocalEntry(st.st_mode));
    return false;
  }
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = temporaryPrefix(place.name) + uniqueEnding();
    fd = ::openat(folder, temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    log("local file", "could not write " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::renameat(folder, temporary.c_str(), folder, place.name.c_str()) == 0;
  if (!ok) ::unlinkat(folder, temporary.c_str(), 0);
  return ok;
}

std::optional<std::string> readFile(const std::filesystem::path& file, size_t maxBytes) {
  auto read = readLocalFile(file, maxBytes);
  if (!read.read()) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace platform
