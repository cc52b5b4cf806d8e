#include "platform/device/photo_album.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_pieces.h"

namespace platform::device {

namespace {

namespace fs = std::filesystem;

// user-dirs.dirs is a few lines; more than this is not one.
constexpr std::streamsize kMaxUserDirsBytes = 64 * 1024;

fs::path home() {
  const char* value = std::getenv("HOME");
  return value && *value ? fs::path(value) : fs::path();
}

// A folder as user-dirs.dirs writes it: "$HOME/Pictures" or an absolute
// path, in double quotes or not.
fs::path folderOf(std::string value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  if (value.rfind("$HOME", 0) == 0) {
    const fs::path base = home();
    if (base.empty()) return {};
    std::string rest = value.substr(5);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? base : base / rest;
  }
  if (value.empty() || value.front() != '/') return {};
  return fs::path(value);
}

// XDG_PICTURES_DIR of the desktop's user-dirs.dirs; empty when it names none.
fs::path userDirsPictures() {
  fs::path config;
  if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && *value == '/')
    config = value;
  else if (!home().empty())
    config = home() / ".config";
  else
    return {};
  // Its head, and only from a regular file (a FIFO would wait for good).
  const auto file = readLocalFile(config / "user-dirs.dirs", static_cast<size_t>(kMaxUserDirsBytes),
                                  LocalFileBound::kReadHead);
  if (!file.read()) return {};
  std::istringstream lines(file.bytes);
  std::string line;
  fs::path found;
  while (std::getline(lines, line)) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.rfind(kKey, 0) == 0) found = folderOf(line.substr(kKey.size()));
  }
  return found;
}

}  // namespace

fs::path PhotoAlbum::picturesFolder() {
  fs::path folder;
  if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && *value)
    folder = folderOf(value);
  if (folder.empty()) folder = userDirsPictures();
  if (folder.empty() && !home().empty()) folder = home() / "Pictures";
  // A desktop that turns the folder off sets it to the home folder.
  if (!folder.empty() && !home().empty() &&
      (folder / "").lexically_normal() == (home() / "").lexically_normal())
    return {};
  return folder;
}

std::vector<fs::path> PhotoAlbum::folders() {
  const std::string configured = Settings::shared().text(setting::kPhotoAlbumDir);
  if (!configured.empty()) return {fs::path(configured)};
  std::vector<fs::path> out;
  if (auto pictures = picturesFolder(); !pictures.empty()) out.push_back(pictures);
  out.push_back(AppPaths::shared().dataDir() / "Album");
  return out;
}

bool PhotoAlbum::isPictureName(const fs::path& file) {
  const std::string ext = asciiLower(file.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::vector<fs::path> PhotoAlbum::pictures() {
  std::vector<fs::path> out;
  for (const auto& folder : folders()) {
    std::vector<fs::path> inFolder;
    // Regular files only, as the opener lists them: a link is no picture.
    for (const auto& name : localFolderFiles(folder, kMaxEntries))
      if (isPictureName(name)) inFolder.push_back(folder / name);
    std::sort(inFolder.begin(), inFolder.end());
    for (auto& file : inFolder) {
      if (out.size() == kMaxPictures) return out;
      if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(std::move(file));
    }
  }
  return out;
}

std::string PhotoAlbum::folderNames() {
  const std::string configured = Settings::shared().text(setting::kPhotoAlbumDir);
  if (!configured.empty()) {
    const fs::path folder = fs::path(configured).lexically_normal();
    const fs::path name =
        folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    return name.empty() ? configured : name.string();
  }
  std::string out;
  if (!picturesFolder().empty()) out = "图片、";
  return out + "相册";
}

}  // namespace platform::device
