/*
 * Reaches the folder that holds a file as a descriptor, then acts on the bare name relative to it,
 * so a later change to the path above cannot redirect the operation. openLocalFile judges what it
 * opens twice, by name and by descriptor; the reads by name and the size and existence queries go
 * through it, and readOpenedLocalFile applies the bound again to the bytes that arrive. Removal
 * and move hold no descriptor of the file, so they judge by name alone. Failures come back as
 * values, and a file found absent is reported without a log.
 */
#include "platform/foundation/local_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/foundation/local_place.h"
#include "platform/foundation/log.h"
#include "platform/foundation/test_gate.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Never a controlling terminal, never a wait, never inherited, never a link.
constexpr int kOpenerFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

int flagsFor(LocalAccess access) {
  switch (access) {
    case LocalAccess::kRead:
      return O_RDONLY;
    case LocalAccess::kReadWrite:
      return O_RDWR | O_CREAT;
    // No O_TRUNC here: openLocalFile empties the file only after judging its descriptor, so a
    // refused file keeps its contents.
    case LocalAccess::kWrite:
      return O_WRONLY | O_CREAT;
    case LocalAccess::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Whether what an entry is and weighs lets it be opened so; the reason when not.
std::optional<std::string> unfit(const LocalEntry& entry, LocalAccess access, uint64_t maxBytes,
                                 bool& tooLarge) {
  if (!entry.regular()) return entry.why;
  if (access != LocalAccess::kWrite && entry.size > maxBytes) {
    tooLarge = true;
    return std::to_string(entry.size) + " bytes, more than " + std::to_string(maxBytes);
  }
  return std::nullopt;
}

LocalOpen refusedOpen(const fs::path& file, std::string why, bool tooLarge = false) {
  logLocalRefusal(file, why);
  LocalOpen refused;
  refused.why = std::move(why);
  refused.tooLarge = tooLarge;
  return refused;
}

LocalOpen missingFile() {
  LocalOpen missing;
  missing.missing = true;
  missing.why = "no such file";
  return missing;
}

// Unlike refusedOpen this logs nothing: the opener has already logged its refusals, and the read
// loop logs its own first.
LocalFile refusedRead(std::string why, bool tooLarge) {
  LocalFile refused;
  refused.state = LocalFile::State::kRefused;
  refused.why = std::move(why);
  refused.tooLarge = tooLarge;
  return refused;
}

}  // namespace

void beforeLocalOpen(const fs::path& file) {
  passTestGate(kBeforeLocalOpen, file.native());
}

LocalOpen openLocalFile(const fs::path& file, LocalAccess access, uint64_t maxBytes) {
  const bool reads = access == LocalAccess::kRead;
  // A read makes no folders on its way; an absent one then counts as a missing file.
  const LocalPlace place = placeOfLocalFile(file, !reads);
  if (!place.reached())
    return place.missing && reads ? missingFile() : refusedOpen(file, place.why);
  // Both borrow from `place`, which must therefore outlive the open.
  const int folder = place.folder.get();
  const char* name = place.name.c_str();
  bool tooLarge = false;
  // What the name holds is judged before it is opened: opening a device may
  // do something of its own.
  const LocalEntry named = localEntryAt(folder, place.name);
  if (named.missing() && reads) return missingFile();
  if (!named.missing()) {
    if (auto why = unfit(named, access, maxBytes, tooLarge))
      return refusedOpen(file, *why, tooLarge);
  }
  beforeLocalOpen(file);
  int fd = -1;
  do {
    fd = ::openat(folder, name, flagsFor(access) | kOpenerFlags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    // The file may have vanished since the look by name; a read reports that like any other
    // missing file.
    if (error == ENOENT && reads) return missingFile();
    // O_NOFOLLOW gives ELOOP for a link, which can only have appeared after the name was judged
    // above.
    return refusedOpen(file, error == ELOOP ? "a link" : std::strerror(error));
  }
  // Owned from here on, so each early return below closes it.
  LocalFd opened(fd);
  // And once more what was opened: the name may have been swapped meanwhile.
  const LocalEntry held = localEntryOf(opened.get());
  if (auto why = unfit(held, access, maxBytes, tooLarge)) return refusedOpen(file, *why, tooLarge);
  // A regular file: reads and writes wait as they always do.
  const int status = ::fcntl(opened.get(), F_GETFL);
  if (status < 0 || ::fcntl(opened.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
    return refusedOpen(file, std::strerror(errno));
  LocalOpen result;
  // Taken from the descriptor, not from the look by name, so it describes the file really held.
  result.size = held.size;
  if (access == LocalAccess::kWrite && result.size > 0) {
    if (::ftruncate(opened.get(), 0) != 0) return refusedOpen(file, std::strerror(errno));
    result.size = 0;
  }
  result.fd = std::move(opened);
  return result;
}

LocalFile readLocalFile(const fs::path& file, size_t maxBytes, LocalFileBound bound) {
  const bool head = bound == LocalFileBound::kReadHead;
  // For a head, a larger file is expected, so the opener's bound is lifted and only the read loop
  // limits the bytes.
  LocalOpen opened = openLocalFile(file, LocalAccess::kRead, head ? UINT64_MAX : maxBytes);
  if (opened.missing) return {};
  if (!opened.opened()) return refusedRead(opened.why, opened.tooLarge);
  return readOpenedLocalFile(opened, file, maxBytes, bound);
}

LocalFile readOpenedLocalFile(const LocalOpen& opened, const fs::path& file, size_t maxBytes,
                              LocalFileBound bound) {
  if (!opened.opened()) return refusedRead(opened.why.empty() ? "not opened" : opened.why, false);
  LocalFile result;
  result.state = LocalFile::State::kRead;
  // Capped by `maxBytes`, so taking the head of a huge file does not reserve its whole size.
  result.bytes.reserve(static_cast<size_t>(std::min<uint64_t>(opened.size, maxBytes)));
  // One byte past the bound tells a file that grew since it was measured,
  // or one that goes on past the head taken.
  const size_t want = maxBytes + 1;
  size_t have = 0;
  char chunk[16 * 1024];
  while (have < want) {
    // With `maxBytes` 20000, `want` is 20001: a full chunk takes 16384 bytes and the next at most
    // 3617. A short read just goes round again.
    const size_t room = std::min(sizeof chunk, want - have);
    // pread leaves the descriptor's own position alone, so whoever takes the file afterwards still
    // finds it where it was.
    const ssize_t n = ::pread(opened.fd.get(), chunk, room, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = std::strerror(errno);
      logLocalRefusal(file, why);
      return refusedRead(why, false);
    }
    // The end of the file; one that shrank since it was measured still counts as read.
    if (n == 0) break;
    result.bytes.append(chunk, static_cast<size_t>(n));
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    if (bound == LocalFileBound::kRefuseLarger) {
      const std::string why = "more than " + std::to_string(maxBytes) + " bytes";
      logLocalRefusal(file, why);
      return refusedRead(why, true);
    }
    result.cut = true;
    // Drops the one probing byte. A file of exactly `maxBytes` never gets here, so its `cut` stays
    // false.
    result.bytes.resize(maxBytes);
  }
  return result;
}

std::optional<uint64_t> localFileSize(const fs::path& file, uint64_t maxBytes) {
  const LocalOpen opened = openLocalFile(file, LocalAccess::kRead, maxBytes);
  if (!opened.opened()) return std::nullopt;
  return opened.size;
}

// The file is really opened, so one that may not be read counts as not there.
bool localFileExists(const fs::path& file) {
  return openLocalFile(file, LocalAccess::kRead, UINT64_MAX).opened();
}

std::vector<std::string> localFolderFiles(const fs::path& folder, size_t maxEntries) {
  // The folder as it is reached on the way to a file in it.
  const LocalPlace place = placeOfLocalFile(folder / "entry", false);
  // An unreachable folder looks like an empty one to the caller, and nothing is logged.
  if (!place.reached()) return {};
  return regularFilesIn(place.folder.get(), maxEntries);
}

bool removeLocalFile(const fs::path& file) {
  const LocalPlace place = placeOfLocalFile(file, false);
  if (!place.reached()) {
    if (place.missing) return true;
    logLocalRefusal(file, place.why);
    return false;
  }
  const LocalEntry entry = localEntryAt(place.folder.get(), place.name);
  if (entry.missing()) return true;
  if (!entry.regular()) {
    logLocalRefusal(file, entry.why);
    return false;
  }
  beforeLocalOpen(file);
  // Without AT_REMOVEDIR a folder swapped in after the check is not removed, and a link swapped in
  // loses only itself, not its target. ENOENT is success: the file is gone.
  if (::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0 || errno == ENOENT) return true;
  log("local file", "could not remove " + file.string() + ": " + std::strerror(errno));
  return false;
}

bool moveLocalFile(const fs::path& from, const fs::path& to) {
  const LocalPlace source = placeOfLocalFile(from, false);
  if (!source.reached()) {
    if (!source.missing) logLocalRefusal(from, source.why);
    return false;
  }
  // Nothing to move is no refusal; anything but a regular file is.
  const LocalEntry moved = localEntryAt(source.folder.get(), source.name);
  if (moved.missing()) return false;
  if (!moved.regular()) {
    logLocalRefusal(from, moved.why);
    return false;
  }
  // Folders are made only once the source has passed, so a move with nothing to move leaves no new
  // ones behind.
  const LocalPlace target = placeOfLocalFile(to, true);
  if (!target.reached()) {
    logLocalRefusal(to, target.why);
    return false;
  }
  const LocalEntry replaced = localEntryAt(target.folder.get(), target.name);
  // renameat would replace a link or a FIFO without complaint, so such a target is caught here.
  if (!replaced.missing() && !replaced.regular()) {
    logLocalRefusal(to, replaced.why);
    return false;
  }
  beforeLocalOpen(to);
  // Replaces the target in one step. Across file systems it fails with EXDEV, and no copy is tried
  // instead.
  if (::renameat(source.folder.get(), source.name.c_str(), target.folder.get(),
                 target.name.c_str()) == 0)
    return true;
  log("local file",
      "could not move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
  return false;
}

bool makeLocalFolders(const fs::path& folder) {
  // "a/b/" has an empty last name, which placeOfLocalFile would refuse, so it is taken as "a/b".
  const fs::path named = folder.has_filename() ? folder : folder.parent_path();
  const LocalPlace place = placeOfLocalFile(named, true);
  if (!place.reached()) {
    logLocalRefusal(folder, place.why);
    return false;
  }
  // placeOfLocalFile made the folders above; the last one is made here.
  if (::mkdirat(place.folder.get(), place.name.c_str(), 0700) != 0 && errno != EEXIST) {
    logLocalRefusal(folder, std::strerror(errno));
    return false;
  }
  struct stat st {};
  // EEXIST only says the name is taken, so its kind is checked; a link to a folder counts as a
  // link and is refused.
  if (::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISDIR(st.st_mode)) {
    logLocalRefusal(folder, "it is " + kindOfLocalEntry(st.st_mode));
    return false;
  }
  return true;
}

}  // namespace platform
