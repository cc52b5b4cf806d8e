#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/browse_scroll.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"

namespace platform {
class HttpRequest;
}

// A thumbnail of a message's picture. Switched on with canClickIt(true), a
// tap opens a viewer over the whole key window: the thumbnail's picture
// enlarged in a black zoomable area (1x to 3x), the big picture loaded from
// the agent server's message-picture servlet with a spinner, and a tap
// anywhere closing it again.
//
// The open viewer (W x H the screen): a clear root (0, 0, W, H) on the key
// window; in it the BrowseScroll (tag 100) at (0, 20, W, H - 20); in that
// the picture view (tag 200), first at the thumbnail's own size, centred on
// the scroll view's centre point in root coordinates (20 points below the
// middle of the scroll area). The big picture, once loaded, gets the frame
// (0, 0, min(w, W), min(h, H)), centred the same way. An answer that is no
// picture, or a failed load, shows "下载失败" for a second and keeps the
// enlarged thumbnail. One viewer is open at a time.
class ClickImage : public platform::ui::ImageView {
 public:
  static constexpr int64_t kScrollTag = 100;
  static constexpr int64_t kPictureTag = 200;
  static constexpr double kOverlayHideDelay = 1.0;
  static constexpr const char* kFailureText = "下载失败";

  static std::shared_ptr<ClickImage> make(const platform::ui::Rect& frame) {
    return std::make_shared<ClickImage>(frame);
  }

  // true: a tap opens the viewer (the thumbnail takes touches); false does
  // nothing.
  void canClickIt(bool on);
  // Opens the viewer for the thumbnail.
  void showImage(const std::shared_ptr<platform::ui::ImageView>& thumbnail);
  // Closes the open viewer (the root's tap).
  void hideImage();
  // The big picture's address for the picture id.
  static std::string bigPictureUrl(const std::optional<std::string>& imageId);

  const std::optional<std::string>& imageId() const { return imageId_; }
  void setImageId(std::optional<std::string> id) { imageId_ = std::move(id); }

  // The viewer's root on the window, while one is open.
  static std::shared_ptr<platform::ui::View> currentViewerRoot();
  const std::shared_ptr<BrowseScroll>& scrollObj() const { return scrollObj_; }
  const std::shared_ptr<platform::ui::ProgressOverlay>& HUDObj() const { return HUDObj_; }

  using ImageView::ImageView;
  ~ClickImage() override;

 private:
  void loadView(const std::shared_ptr<BrowseScroll>& scroll, const std::string& url);
  void loadFinished(platform::HttpRequest& request);
  void loadFailed();
  void showPicture(std::shared_ptr<platform::ui::Image> big);

  std::optional<std::string> imageId_;
  std::weak_ptr<platform::ui::Window> window_;
  std::shared_ptr<BrowseScroll> scrollObj_;
  std::shared_ptr<platform::ui::ProgressOverlay> HUDObj_;
  std::string dataBuffer_;
  std::shared_ptr<platform::HttpRequest> connection_;
  std::weak_ptr<platform::ui::ImageView> thumbnail_;
};
