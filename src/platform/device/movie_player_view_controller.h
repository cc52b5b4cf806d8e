#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/media_player.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class Image;
}  // namespace platform::ui

namespace platform::device {

// The platform's full-screen movie player: presented over a screen in a
// navigation stack of its own, black, the video's pictures shown as large
// as fit; "Done" or the end of the file stops playback and dismisses it.
class MoviePlayerViewController : public ui::ViewController {
 public:
  static constexpr const char* kDoneTitle = "完成";

  // Presents the player over `from` and starts playing the file. A file
  // that cannot be played dismisses the player and calls `failed` with what
  // the person is to be told, when the player knows more than that it
  // cannot play it (the player's failureText(); empty otherwise: the
  // presenting screen says so as it says its other failures). The title is
  // the name the person knows the file by; the file's own name when empty.
  using Failed = std::function<void(const std::string& why)>;
  static std::shared_ptr<MoviePlayerViewController> present(
      const std::filesystem::path& file, const std::shared_ptr<ui::ViewController>& from,
      bool animated = true, Failed failed = nullptr, std::string title = {});

  explicit MoviePlayerViewController(std::filesystem::path file, std::string title = {});
  ~MoviePlayerViewController() override;

  const std::filesystem::path& file() const { return file_; }
  const std::shared_ptr<MediaPlayer>& player() const { return player_; }
  // Where the pictures show.
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }

  void viewDidLoad() override;
  // Stops playback and dismisses the player ("Done", the end of the file).
  void close();

 private:
  void showFrame(const VideoFrame& frame);
  // Playback failed: the player goes and the presenter is told.
  void fail();

  std::filesystem::path file_;
  std::string title_;
  std::shared_ptr<MediaPlayer> player_;
  std::shared_ptr<ui::ImageView> pictureView_;
  Failed failed_;
};

// The frame as a picture of its pixel size (scale 1).
std::shared_ptr<ui::Image> imageOfFrame(const VideoFrame& frame);

}  // namespace platform::device
