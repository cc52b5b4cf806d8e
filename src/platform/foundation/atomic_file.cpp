/*
 * Replaces a file's contents in one step: the bytes go to a uniquely named temporary file beside
 * the target, are synced, and the file is renamed over the target. The steps work from one open
 * folder descriptor, so they stay in the same folder even if its path changes meanwhile. A failed
 * write removes its temporary file; one left by a crash is found by removeInterruptedWrites, which
 * relies on the same prefix and ending length.
 */
#include "atomic_file.h"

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
  // The fallback may be guessable or repeat, which is enough: O_EXCL in writeFileAtomically
  // detects a name already taken, and another is tried.
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::clock());
    for (size_t i = 0; i < kUniqueLength; ++i) random[i] = static_cast<unsigned char>(seed >> i);
  }
  std::string ending;
  // The array's size less its final NUL is 62, so byte 200 gives index 14, the letter 'O'.
  for (unsigned char c : random) ending += kLetters[c % (sizeof kLetters - 1)];
  return ending;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped. A result
    // of 0 counts as failure, or the loop might never end.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Must not run during a write of the same file, whose temporary file would match and be removed.
int removeInterruptedWrites(const std::filesystem::path& file) {
  const LocalPlace place = placeOfLocalFile(file, false);
  if (!place.reached()) return 0;
  const std::string prefix = temporaryPrefix(place.name);
  int removed = 0;
  for (const std::string& name : regularFilesIn(place.folder.get(), SIZE_MAX)) {
    // The exact length matters: for file "a", ".a.b.Xy3kQ9" has the prefix ".a." but 11 characters
    // instead of 9, as it belongs to "a.b".
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    if (::unlinkat(place.folder.get(), name.c_str(), 0) == 0) ++removed;
  }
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
  const LocalEntry replaced = localEntryAt(folder, place.name);
  if (!replaced.missing() && !replaced.regular()) {
    logLocalRefusal(file, replaced.why);
    return false;
  }
  std::string temporary;
  LocalFd written;
  for (int attempt = 0; attempt < 16 && !written.valid(); ++attempt) {
    temporary = temporaryPrefix(place.name) + uniqueEnding();
    written =
        LocalFd(::openat(folder, temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    // Only a taken name is worth another try; other errors end the loop at once.
    if (!written.valid() && errno != EEXIST) break;
  }
  if (!written.valid()) {
    log("local file", "could not write " + file.string() + ": " + std::strerror(errno));
    return false;
  }
  beforeLocalOpen(file);
  const char* failed = nullptr;
  // fchmod sets the mode exactly, which the umask could cut down at creation. The sync comes
  // before the rename so that the name never points to contents not yet on disk.
  if (::fchmod(written.get(), mode) != 0 || !writeAll(written.get(), bytes) ||
      ::fsync(written.get()) != 0)
    failed = "writing";
  else if (::close(written.release()) != 0)
    failed = "closing";
  else if (::renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0)
    failed = "putting in place";
  if (!failed) return true;
  log("local file",
      "could not write " + file.string() + " (" + failed + "): " + std::strerror(errno));
  // Done after the message is logged, since these calls may change errno.
  written = LocalFd();
  ::unlinkat(folder, temporary.c_str(), 0);
  return false;
}

}  // namespace platform
