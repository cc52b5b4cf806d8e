/*
 * Keeps files private to their owner through POSIX modes: a process-wide umask covers what is
 * created later, a walk strips group and other rights from an existing tree, and missing folders
 * are made one level at a time.
 */
#include "platform/foundation/owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kNotOwner = S_IRWXG | S_IRWXO;

// One entry, unless it is a link or someone else's.
bool tightenEntry(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  // A file at 0644 goes on and becomes 0600; one already at 0600 stops here and is not counted as
  // changed.
  if ((st.st_mode & kNotOwner) == 0) return false;
  // Never through a link swapped in since.
  return ::fchmodat(AT_FDCWD, path.c_str(), st.st_mode & 07777 & ~kNotOwner, AT_SYMLINK_NOFOLLOW) ==
         0;
}

}  // namespace

void createOwnerOnly() {
  ::umask(kNotOwner);
}

int tightenToOwner(const std::filesystem::path& folder) {
  std::error_code ec;
  // The status is that of the path itself, so a link to a folder gives 0, as does a missing
  // folder.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return 0;
  int changed = tightenEntry(folder) ? 1 : 0;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (tightenEntry(it->path())) ++changed;
  return changed;
}

bool createOwnerFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path made;
  for (const auto& step : folder) {
    made /= step;
    if (std::filesystem::exists(made, ec)) continue;
    // A failed mkdir is accepted when the folder exists by now, for instance because another
    // process made it first.
    if (::mkdir(made.c_str(), 0700) != 0 && !std::filesystem::is_directory(made, ec)) return false;
  }
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace platform
