#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::device {

// Where the photo album's pictures come from: the folder the setting
// photoAlbumDir names when it is set; else the person's pictures folder (as
// the desktop names it) and the data folder's "Album". The album holds the
// PNG and JPEG files directly in those folders (by their names' endings),
// folder by folder in that order, each folder's by name.
class PhotoAlbum {
 public:
  // The most pictures the album lists, and the most entries of a folder it
  // looks at.
  static constexpr size_t kMaxPictures = 1000;
  static constexpr size_t kMaxEntries = 20000;

  // The person's pictures folder: XDG_PICTURES_DIR from the environment,
  // else from user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config) as
  // xdg-user-dirs writes it, else ~/Pictures. Empty without a home folder,
  // or when the desktop turned it off (set to the home folder itself).
  static std::filesystem::path picturesFolder();
  static std::vector<std::filesystem::path> folders();
  static std::vector<std::filesystem::path> pictures();
  // The folders by the names a person knows them by, joined by "、": the
  // pictures folder "图片", the data folder's album "相册", a folder set in
  // the settings by its own name.
  static std::string folderNames();
  static bool isPictureName(const std::filesystem::path& file);
};

}  // namespace platform::device
