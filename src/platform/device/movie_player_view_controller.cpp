/*
 * Plays a movie file on a black screen presented in its own navigation stack. present() builds the
 * controller, connects the media player's handlers to it and only then opens the file. From there
 * frames arrive through showFrame(), which turns each into a Cairo-backed image; the end of the
 * file and the Done button lead to close(), and an error leads to fail(), which closes and then
 * tells the presenter.
 */
#include "platform/device/movie_player_view_controller.h"

#include <cairo.h>

#include <cstring>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace platform::device {

std::shared_ptr<ui::Image> imageOfFrame(const VideoFrame& frame) {
  // Null for an empty frame or one with too few bytes: a stride of 640 and a height of 120 need
  // 76800.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.stride) * frame.height)
    return nullptr;
  cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
  std::shared_ptr<cairo_surface_t> surface(raw, cairo_surface_destroy);
  if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(raw);
  unsigned char* target = cairo_image_surface_get_data(raw);
  const int targetStride = cairo_image_surface_get_stride(raw);
  const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
  // Row by row, since the two strides may differ: a row 3 pixels wide copies 12 bytes and leaves
  // any padding.
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(target + static_cast<size_t>(y) * targetStride,
                frame.pixels.data() + static_cast<size_t>(y) * frame.stride, rowBytes);
  cairo_surface_mark_dirty(raw);
  return std::make_shared<ui::Image>(surface, 1.0, "");
}

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::present(
    const std::filesystem::path& file, const std::shared_ptr<ui::ViewController>& from,
    bool animated, Failed failed, std::string title) {
  auto movie = std::make_shared<MoviePlayerViewController>(file, std::move(title));
  movie->failed_ = std::move(failed);
  auto stack = std::make_shared<ui::NavigationController>(movie);
  // The handlers hold the controller weakly: it owns the player they are given to, so shared
  // pointers there would form a cycle and keep both alive.
  std::weak_ptr<MoviePlayerViewController> weak = movie;
  movie->navigationItem()->setLeftBarButtonItem(
      std::make_shared<ui::BarButtonItem>(kDoneTitle, [weak] {
        if (auto m = weak.lock()) m->close();
      }));
  movie->player_->setFinishHandler([weak] {
    if (auto m = weak.lock()) m->close();
  });
  movie->player_->setFrameHandler([weak](const VideoFrame& frame) {
    if (auto m = weak.lock()) m->showFrame(frame);
  });
  movie->player_->setFailureHandler([weak] {
    if (auto m = weak.lock()) m->fail();
  });
  if (from) from->presentViewController(stack, animated);
  if (movie->player_->open(file)) {
    movie->player_->play();
  } else {
    // Told at the next turn, after the presentation.
    RunLoop::main().post([weak] {
      if (auto m = weak.lock()) m->fail();
    });
  }
  return movie;
}

void MoviePlayerViewController::fail() {
  close();
  // Emptied before the call, so a second failure report does not tell the presenter again.
  if (auto failed = std::exchange(failed_, nullptr)) failed(player_->failureText());
}

MoviePlayerViewController::MoviePlayerViewController(std::filesystem::path file, std::string title)
    : file_(std::move(file)), title_(std::move(title)), player_(makeMediaPlayer()) {
  player_->setVolume(1.0);
}

MoviePlayerViewController::~MoviePlayerViewController() {
  if (player_) player_->stop();
}

void MoviePlayerViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle(title_.empty() ? file_.filename().string() : title_);
  view()->setBackgroundColor(ui::Color::blackColor());
  pictureView_ = std::make_shared<ui::ImageView>(view()->bounds());
  pictureView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  pictureView_->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                    ui::kAutoresizingFlexibleHeight);
  view()->addSubview(pictureView_);
}

void MoviePlayerViewController::close() {
  player_->stop();
  auto stack = navigationController();
  // Without a presenter, as when `from` was null, only playback stops.
  if (stack && stack->presentingViewController()) stack->dismissViewController(true);
}

void MoviePlayerViewController::showFrame(const VideoFrame& frame) {
  // Loads the view if need be: viewDidLoad() makes pictureView_, which is null before it.
  view();
  if (auto image = imageOfFrame(frame)) pictureView_->setImage(image);
}

}  // namespace platform::device
