#include "platform/foundation/local_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/log.h"
#include "platform/foundation/owner_only.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Opens a folder to reach entries in (never waiting, never inherited).
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// The path made absolute, without "." and ".." steps.
fs::path plainPath(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}

// The steps from `outer` down to `inner`, when `inner` is `outer` or lies
// under it.
std::optional<std::vector<std::string>> stepsBelow(const fs::path& outer, const fs::path& inner) {
  std::vector<std::string> outerSteps, innerSteps;
  for (const auto& step : outer)
    if (!step.empty()) outerSteps.push_back(step.string());
  for (const auto& step : inner)
    if (!step.empty()) innerSteps.push_back(step.string());
  if (innerSteps.size() < outerSteps.size()) return std::nullopt;
  for (size_t i = 0; i < outerSteps.size(); ++i)
    if (outerSteps[i] != innerSteps[i]) return std::nullopt;
  return std::vector<std::string>(innerSteps.begin() + static_cast<long>(outerSteps.size()),
                                  innerSteps.end());
}

// A folder named by its whole path (the data folder, or a folder outside
// it), made first when asked.
int openNamedFolder(const fs::path& folder, bool make) {
  int fd = ::open(folder.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT && make && createOwnerFolders(folder))
    fd = ::open(folder.c_str(), kFolderFlags);
  return fd;
}

// Why the step `name` of the folder `at` could not be opened as a folder.
std::string whyNotAFolder(int at, const std::string& name, int error) {
  struct stat st {};
  if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
    return "the folder \"" + name + "\" on its way is " + kindOfLocalEntry(st.st_mode);
  return "the folder \"" + name + "\" on its way: " + std::strerror(error);
}

// The one judgement of what an entry is: a regular file, or what else.
LocalEntry judged(const struct stat& st) {
  LocalEntry entry;
  if (S_ISREG(st.st_mode)) {
    entry.kind = LocalEntry::Kind::kRegular;
    entry.size = static_cast<uint64_t>(st.st_size);
  } else {
    entry.kind = LocalEntry::Kind::kOther;
    entry.why = kindOfLocalEntry(st.st_mode);
  }
  return entry;
}

LocalEntry unseen(int error) {
  LocalEntry entry;
  if (error != ENOENT) {
    entry.kind = LocalEntry::Kind::kOther;
    entry.why = std::strerror(error);
  }
  return entry;
}

}  // namespace

LocalEntry localEntryAt(int folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return unseen(errno);
  return judged(st);
}

LocalEntry localEntryOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return unseen(errno == ENOENT ? EIO : errno);
  return judged(st);
}

std::vector<std::string> regularFilesIn(int folder, size_t maxEntries) {
  std::vector<std::string> names;
  // A listing reads through a descriptor of its own: the folder's stays
  // where it is.
  LocalFd listed(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  DIR* entries = listed.valid() ? ::fdopendir(listed.get()) : nullptr;
  if (!entries) return names;
  listed.release();  // closed with the listing
  size_t seen = 0;
  while (const dirent* entry = ::readdir(entries)) {
    if (++seen > maxEntries) break;
    if (localEntryAt(::dirfd(entries), entry->d_name).regular()) names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  return names;
}

std::string kindOfLocalEntry(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISREG(mode)) return "a regular file";
  return "not a regular file";
}

void logLocalRefusal(const fs::path& file, const std::string& why) {
  log("local file", "refused " + file.string() + " (" + why + ")");
}

LocalPlace placeOfLocalFile(const fs::path& file, bool makeFolders) {
  LocalPlace place;
  const fs::path plain = plainPath(file);
  place.name = plain.filename().string();
  if (place.name.empty() || place.name == "." || place.name == "..") {
    place.why = "not a file's name";
    return place;
  }
  const fs::path parent = plain.parent_path();
  const fs::path dataFolder = plainPath(AppPaths::shared().dataDir());
  const auto steps = stepsBelow(dataFolder, parent);
  const fs::path start = steps ? dataFolder : parent;
  LocalFd at(openNamedFolder(start, makeFolders));
  if (!at.valid()) {
    place.missing = errno == ENOENT;
    place.why = start.string() + ": " + std::strerror(errno);
    return place;
  }
  for (const std::string& step : steps.value_or(std::vector<std::string>())) {
    const int flags = kFolderFlags | O_NOFOLLOW;
    int next = ::openat(at.get(), step.c_str(), flags);
    if (next < 0 && errno == ENOENT && makeFolders) {
      if (::mkdirat(at.get(), step.c_str(), 0700) == 0 || errno == EEXIST)
        next = ::openat(at.get(), step.c_str(), flags);
    }
    if (next < 0) {
      const int error = errno;
      place.missing = error == ENOENT;
      place.why = whyNotAFolder(at.get(), step, error);
      return place;
    }
    at = LocalFd(next);
  }
  place.folder = std::move(at);
  return place;
}

}  // namespace platform
