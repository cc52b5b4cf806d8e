/*
 * Shows a tapped thumbnail in a viewer over the key window and replaces it there with a downloaded
 * picture. showImage builds the views and calls loadView, whose request gathers its bytes in
 * dataBuffer_. loadFinished sends those bytes to be decoded in the background, and showPicture
 * puts the result in place or falls back to loadFailed. The later steps reach the open viewer
 * through scrollObj_ and HUDObj_, so both are set while it is being opened. hideImage cancels a
 * running request, brings the thumbnail back and takes the root off the window.
 */
#include "kit/click_image.h"

#include <algorithm>
#include <string_view>

#include "kit/picture_loading.h"
#include "kit/text_values.h"
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/weak_call.h"
#include "platform/net/http_request.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"

using platform::ui::Application;
using platform::ui::Color;
using platform::ui::GestureRecognizer;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::ProgressOverlay;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;

namespace {

// The viewer opened last; closing removes whatever root this is.
std::weak_ptr<View>& viewerRoot() {
  // One slot shared by every ClickImage. Being weak, it does not keep a closed viewer alive and
  // gives null once the root is destroyed.
  static std::weak_ptr<View> root;
  return root;
}

// The viewer's root over the window: a tap closes it, and so does Escape.
class ViewerRoot : public View {
 public:
  ViewerRoot(const Rect& frame, std::function<void()> close)
      : View(frame), close_(std::move(close)) {}
  // Returning true reports the gesture as handled.
  bool accessibilityPerformEscape() override {
    close_();
    return true;
  }

 private:
  std::function<void()> close_;
};

}  // namespace

ClickImage::~ClickImage() {
  // A request still running loses its callbacks before it is cancelled, so it reports nothing to
  // an object that is going away.
  if (connection_) connection_->clearCallbacksAndCancel();
}

std::shared_ptr<View> ClickImage::currentViewerRoot() {
  return viewerRoot().lock();
}

std::string ClickImage::bigPictureUrl(const std::optional<std::string>& imageId) {
  // The id passes through leadingInt, so the query carries a number and not the raw text; an
  // absent id is treated as an empty one.
  return agentServerUrl("vek/servlet/getSmspPictureServlet?pictureId=") +
         std::to_string(leadingInt(imageId.value_or(""))) + "&pictureType=big";
}

void ClickImage::canClickIt(bool on) {
  if (!on) return;
  platform::log("self.imageId", imageId_.value_or("(null)"));
  auto tap = std::make_shared<TapGestureRecognizer>();
  // The view owns the recognizer and the recognizer owns this closure, so a strong pointer here
  // would form a cycle and the view would never be freed.
  std::weak_ptr<ClickImage> weakSelf = sharedAs<ClickImage>();
  tap->addTarget([weakSelf](GestureRecognizer&) {
    if (auto self = weakSelf.lock()) self->showImage(self);
  });
  addGestureRecognizer(tap);
  setUserInteractionEnabled(true);
}

void ClickImage::showImage(const std::shared_ptr<ImageView>& thumbnail) {
  auto window = Application::shared().keyWindow();
  // Checked before any member changes, so a refused opening leaves the earlier state as it was.
  if (!thumbnail || !window) {
    platform::log("exception", "no thumbnail or key window for the picture viewer");
    return;
  }
  const auto placeholder = thumbnail->image();
  window_ = window;
  thumbnail_ = thumbnail;
  const Rect screen = Screen::main().bounds();

  auto root = std::make_shared<ViewerRoot>(
      Rect(0, 0, screen.width(), screen.height()),
      platform::weakCall(sharedAs<ClickImage>(), &ClickImage::hideImage));
  // Black from the top edge: the picture's scroll starts 20 points down, and
  // the screen behind must not show above it as a light band.
  root->setBackgroundColor(Color::blackColor());
  platform::log("goBackgroundView.frame", platform::ui::toString(root->frame()));

  auto scroll = BrowseScroll::make(Rect(0, 20, screen.width(), screen.height() - 20));
  scroll->setBouncesZoom(false);
  scroll->setMinimumZoomScale(1.0);
  scroll->setMaximumZoomScale(3.0);
  scroll->setUserInteractionEnabled(true);
  scroll->setTag(kScrollTag);
  scrollObj_ = scroll;

  const auto thumbSize = thumbnail->bounds().size;
  auto picture = std::make_shared<ImageView>(Rect(0, 0, thumbSize.width, thumbSize.height));
  // The centre is measured in the root's coordinates but used inside the scroll. On a 320 by 568
  // screen it is (160, 294), while the middle of the scroll's own 548 points is 274.
  picture->setCenter(scroll->center());
  picture->setImage(placeholder);
  picture->setTag(kPictureTag);
  picture->setClipsToBounds(true);
  picture->setUserInteractionEnabled(true);
  scroll->addSubview(picture);
  scroll->addGroundImageObj(picture);
  scroll->setClipsToBounds(true);

  loadView(scroll, bigPictureUrl(imageId_));
  kit::fetchPictureImageView(picture, placeholder,
                             std::to_string(leadingInt(imageId_.value_or(""))), 1);

  root->addSubview(scroll);
  window->addSubview(root);
  // The window's view tree keeps the root alive from here on; this slot only watches it.
  viewerRoot() = root;
  platform::log("goBackgroundView", "on the window");

  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(platform::weakCall(sharedAs<ClickImage>(), &ClickImage::hideImage));
  root->addGestureRecognizer(tap);
  // The thumbnail stays invisible while the viewer is open; hideImage sets its alpha back to 1.
  thumbnail->setAlpha(0);
}

void ClickImage::loadView(const std::shared_ptr<BrowseScroll>& scroll, const std::string& url) {
  // The scroll takes no touches during the load; showPicture and loadFailed both turn them on
  // again. The closing tap sits on the root, not on the scroll.
  scroll->setUserInteractionEnabled(false);
  platform::log("urlobj", url);
  // An earlier request is dropped first, since two running at once would mix their bytes in the
  // one dataBuffer_.
  if (connection_) connection_->clearCallbacksAndCancel();
  connection_ = platform::HttpRequest::getPicture(url);
  std::weak_ptr<ClickImage> weakSelf = sharedAs<ClickImage>();
  // Emptying the buffer when the headers arrive keeps bytes of a load cancelled midway from ending
  // up in front of the new picture.
  connection_->onResponseHeaders = [weakSelf](platform::HttpRequest&) {
    if (auto self = weakSelf.lock()) self->dataBuffer_.clear();
  };
  connection_->onData = [weakSelf](platform::HttpRequest&, std::string_view chunk) {
    if (auto self = weakSelf.lock()) self->dataBuffer_.append(chunk);
  };
  connection_->onFinished = platform::weakCall(sharedAs<ClickImage>(), &ClickImage::loadFinished);
  connection_->onFailed = platform::weakCall(sharedAs<ClickImage>(), &ClickImage::loadFailed);
  connection_->startAsynchronous();

  HUDObj_ = ProgressOverlay::showOn(scroll, true);
  HUDObj_->setMode(platform::ui::ProgressOverlayMode::Indeterminate);
  const auto middle = scroll->center();
  // 20 points below the centre given to the picture view: y is 314 where the picture has 294.
  HUDObj_->setCenter({middle.x, middle.y + 20});
  platform::log("HUDObj", "shown");
}

void ClickImage::loadFinished(platform::HttpRequest&) {
  connection_.reset();
  // Decoded off the main thread: a large picture does not hold the screen.
  platform::runInBackground<std::shared_ptr<Image>>(
      [bytes = std::move(dataBuffer_)] { return Image::fromPngData(bytes); },
      platform::weakCall(sharedAs<ClickImage>(), &ClickImage::showPicture));
  // The background job now owns the bytes and shares no buffer with this object. A moved-from
  // string has no guaranteed content, so it is emptied explicitly.
  dataBuffer_.clear();
}

void ClickImage::showPicture(std::shared_ptr<Image> big) {
  // An answer that is no picture (an error page, say) is a failed load: the
  // enlarged thumbnail stays.
  if (!big) {
    loadFailed();
    return;
  }
  if (HUDObj_) HUDObj_->hide(true, kOverlayHideDelay);
  if (!scrollObj_) return;
  scrollObj_->setUserInteractionEnabled(true);
  auto picture = std::dynamic_pointer_cast<ImageView>(scrollObj_->viewWithTag(kPictureTag));
  if (!picture) return;
  picture->setImage(big);
  const Rect screen = Screen::main().bounds();
  const auto size = big->size();
  // Each side is capped on its own and nothing is enlarged: on a 320 by 568 screen, 1000 by 400
  // gives a frame of 320 by 400, and 200 by 100 stays as it is.
  picture->setFrame(
      Rect(0, 0, std::min(size.width, screen.width()), std::min(size.height, screen.height())));
  picture->setCenter(scrollObj_->center());
}

void ClickImage::loadFailed() {
  connection_.reset();
  // Done before the overlay check, so touches come back even when there is no overlay to carry the
  // message.
  if (scrollObj_) scrollObj_->setUserInteractionEnabled(true);
  if (!HUDObj_) return;
  HUDObj_->setLabelText(kFailureText);
  HUDObj_->show(true);
  HUDObj_->hide(true, kOverlayHideDelay);
}

void ClickImage::hideImage() {
  // Closing drops the big picture's load: nothing would show its result.
  if (connection_) connection_->clearCallbacksAndCancel();
  connection_.reset();
  // The completion closure holds the root and the thumbnail strongly and never uses this object,
  // so it does not depend on this object's lifetime. Either may already be null and is then
  // skipped.
  auto root = viewerRoot().lock();
  auto thumbnail = thumbnail_.lock();
  View::animate(
      0, [] {},
      [root, thumbnail](bool) {
        if (thumbnail) thumbnail->setAlpha(1);
        if (root) root->removeFromSuperview();
      });
}
