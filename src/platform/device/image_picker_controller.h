#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"

namespace platform::device {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What a person picked: the picture as taken or chosen, the edited one
// (null unless editing is allowed, then the same picture), and its file
// (empty for a photo just taken).
struct PickedMedia {
  ui::ImagePtr originalImage;
  ui::ImagePtr editedImage;
  std::filesystem::path file;
};

class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  virtual void didFinishPickingMedia(ImagePickerController& /*picker*/,
                                     const PickedMedia& /*media*/) {}
  // Without an answer of its own the picker is dismissed, as the platform
  // does.
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// The photo picker, presented by a screen. The photo album is the PNG and
// JPEG pictures of the person's pictures folder and "<data folder>/Album"
// (or of the folder the setting photoAlbumDir names; see PhotoAlbum),
// shown under a line that says where they come from as a grid of
// thumbnails, read in the background; a tap picks one (at most 2048 pixels
// on a side; one that cannot be read, or too large to decode, is refused in
// an alert that says which). This machine
// has no camera unless the setting cameraAvailable says so; a camera picker
// then takes a plain grey photo, and without one it shows that the camera
// is unavailable. "Cancel" ends either. The picker does not take itself off
// the screen after a pick: its delegate dismisses it.
class ImagePickerController : public ui::NavigationController {
 public:
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kTakePhotoTitle = "拍照";
  static constexpr const char* kUnreadableText = "无法读取这张照片";
  // A picture whose decoding would pass its bound of memory.
  static constexpr const char* kTooLargeText = "这张照片过大，无法读取";

  static bool isSourceTypeAvailable(ImagePickerSourceType type);
  // The album's pictures, folder by folder, by file name.
  static std::vector<std::filesystem::path> albumPictures();

  ImagePickerController();
  ImagePickerSourceType sourceType() const { return sourceType_; }
  // Set before the picker shows.
  void setSourceType(ImagePickerSourceType type);
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<ImagePickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

  // What a tap on a thumbnail, the shutter or "Cancel" does.
  void pick(const std::filesystem::path& file);
  void takePhoto();
  void cancel();
  // Escape: as "取消".
  bool accessibilityPerformEscape() override {
    cancel();
    return true;
  }

 private:
  class AlbumScreen;
  class CameraScreen;
  void finish(PickedMedia media);

  ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerDelegate> delegate_;
};

}  // namespace platform::device
