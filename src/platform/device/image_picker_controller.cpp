/*
 * Lets a person choose a picture from an album grid or take a plain one on a camera screen. The
 * picker is a navigation stack whose single root screen follows the source type, and the screens'
 * buttons call back into the picker. A pick or a photo goes through finish() to the delegate,
 * while cancel() goes to the delegate or, without one, dismisses the picker. Thumbnails are read
 * on a background thread and set on the main run loop, with a shared flag that ends the reading
 * when the album screen is destroyed.
 */
#include "platform/device/image_picker_controller.h"

#include <atomic>
#include <cmath>

#include "platform/device/photo_album.h"
#include "platform/device/picture_file.h"
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

namespace platform::device {

namespace {

// Four thumbnails and the five gaps around them take 4 * 75 + 5 * 4 = 320 points across.
constexpr double kThumbnail = 75;
constexpr double kGap = 4;
constexpr double kCaptionHeight = 36;
// A picked photo is at most this many pixels on a side (a phone's own
// picker hands over a screen-sized one too).
constexpr int kPickedSide = 2048;

// One picture of the album: a tap picks it. Its picture comes once read.
class Thumbnail : public ui::Control {
 public:
  Thumbnail(const ui::Rect& frame, const std::filesystem::path& file) : Control(frame) {
    setOutletName(file.filename().string());
    // Aspect fill lets the picture reach past the square, so it is cut at the edges. The grey
    // behind it shows until the picture comes, and stays if it cannot be read.
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::withWhite(0.9));
    picture_ = std::make_shared<ui::ImageView>(bounds());
    picture_->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(picture_);
  }
  const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }

 private:
  std::shared_ptr<ui::ImageView> picture_;
};

// Reads the thumbnails' pictures one after another on a thread of their
// own, each shown as it comes; stops early once the album is gone.
void readThumbnails(
    std::vector<std::pair<std::filesystem::path, std::weak_ptr<ui::ImageView>>> jobs,
    std::shared_ptr<std::atomic<bool>> stop) {
  // In pixels, rounded up: 150 at a scale of 2, 113 at 1.5. Worked out before the background work
  // starts, so the screen is not asked from that thread.
  const int side = static_cast<int>(std::ceil(kThumbnail * ui::Screen::main().scale()));
  auto flight = std::make_shared<InFlight>();
  runInBackground([jobs = std::move(jobs), stop, flight, side] {
    for (const auto& [file, view] : jobs) {
      // Looked at before each picture, so at most the one being read is finished after the album
      // has gone.
      if (*stop) break;
      std::string why;
      auto image = readPictureFile(file, side, why);
      // Views are touched only on the main loop. The weak pointer is locked there, so a waiting
      // picture does not keep a closed album's views alive.
      RunLoop::main().post([view, image, why, name = file.filename().string()] {
        // A picture that fails is logged and the reading goes on with the next one.
        if (!image) return log("photo album", name + ": " + why);
        if (auto shown = view.lock()) shown->setImage(image);
      });
    }
    // Reached after an early stop too, so the work in flight is ended either way.
    RunLoop::main().post([flight] { flight->release(); });
  });
}

// The button holds a plain pointer to the picker: the picker owns the screen that owns the button,
// and a shared one would keep all three alive.
void addCancel(ui::ViewController& screen, ImagePickerController* picker) {
  screen.navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
      ImagePickerController::kCancelTitle, [picker] { picker->cancel(); }));
}

}  // namespace

void ImagePickerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  // A delegate that overrides this has to dismiss the picker itself, since cancel() does so only
  // when there is no delegate.
  picker.dismissViewController(true);
}

// The album: where its pictures come from, then thumbnails four to a row.
class ImagePickerController::AlbumScreen : public ui::ViewController {
 public:
  explicit AlbumScreen(ImagePickerController* picker) : picker_(picker) {
    setTitle("照片");
    setEdgesForExtendedLayout(ui::kRectEdgeNone);
  }
  ~AlbumScreen() override { *stop_ = true; }
  void viewDidLoad() override {
    auto root = view();
    const double width = root->bounds().width();
    root->setBackgroundColor(ui::Color::whiteColor());
    // Listed once, when the view loads: pictures added to the folders later do not appear on this
    // screen.
    const auto pictures = albumPictures();
    auto from = std::make_shared<ui::Label>(ui::Rect{10, 0, width - 20, kCaptionHeight});
    from->setOutletName("albumFolders");
    // Where the pictures come from, or where none were found, by the names
    // a person knows the folders by (never a file-system path).
    from->setText(pictures.empty()
                      ? "在这些文件夹中没有找到 PNG 或 JPEG 图片：" + PhotoAlbum::folderNames()
                      : "图片来自：" + PhotoAlbum::folderNames());
    from->setFont(ui::Font::systemFont(11));
    from->setNumberOfLines(2);
    from->setTextColor(ui::Color::withWhite(0.4));
    root->addSubview(from);
    auto grid = std::make_shared<ui::ScrollView>(
        ui::Rect{0, kCaptionHeight, width, root->bounds().height() - kCaptionHeight});
    grid->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    grid->setAlwaysBounceVertical(true);
    root->addSubview(grid);
    if (pictures.empty()) {
      auto empty = std::make_shared<ui::Label>(ui::Rect{0, 100, width, 30});
      empty->setText("没有照片");
      empty->setTextAlignment(ui::TextAlignment::Center);
      empty->setTextColor(ui::Color::grayColor());
      root->addSubview(empty);
    }
    const int perRow = 4;
    // Stays 0 for an empty album; otherwise it ends as the lower edge of the last row plus a gap.
    double bottom = 0;
    ImagePickerController* picker = picker_;
    std::vector<std::pair<std::filesystem::path, std::weak_ptr<ui::ImageView>>> jobs;
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Column from the remainder, row from the quotient: picture 5 is in column 1 of row 1, at x
      // = 4 + 79 = 83 and y = 83, which makes the content 83 + 75 + 4 = 162 high.
      const double x = kGap + (i % perRow) * (kThumbnail + kGap);
      const double y = kGap + (i / perRow) * (kThumbnail + kGap);
      auto thumb = std::make_shared<Thumbnail>(ui::Rect{x, y, kThumbnail, kThumbnail}, pictures[i]);
      // The path is copied into the action, as the list ends with this method. pick() reads the
      // file anew at the larger size; the thumbnail's picture is not used.
      thumb->addAction(ui::kControlEventTouchUpInside,
                       [picker, file = pictures[i]](ui::Control&) { picker->pick(file); });
      grid->addSubview(thumb);
      jobs.emplace_back(pictures[i], thumb->picture());
      bottom = y + kThumbnail + kGap;
    }
    grid->setContentSize({width, bottom});
    if (!jobs.empty()) readThumbnails(std::move(jobs), stop_);
    addCancel(*this, picker_);
  }

 private:
  ImagePickerController* picker_;  // the picker owns its screens
  // Shared with the reading thread, which may outlive this screen.
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

// The camera: a shutter when the machine has one, a notice when not.
class ImagePickerController::CameraScreen : public ui::ViewController {
 public:
  explicit CameraScreen(ImagePickerController* picker) : picker_(picker) {
    setTitle("相机");
    setEdgesForExtendedLayout(ui::kRectEdgeNone);
  }
  void viewDidLoad() override {
    auto root = view();
    root->setBackgroundColor(ui::Color::blackColor());
    const double w = root->bounds().width();
    ImagePickerController* picker = picker_;
    // Asked when the view loads; a setting changed later does not alter a screen already built.
    if (isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
      // Half of its 120 points to the left of the middle: on a width of 320 it runs from 100 to
      // 220.
      auto shutter = std::make_shared<ui::Button>(ui::Rect{w / 2 - 60, 300, 120, 44});
      shutter->setTitle(kTakePhotoTitle);
      shutter->setTitleColor(ui::Color::whiteColor());
      shutter->addAction(ui::kControlEventTouchUpInside,
                         [picker](ui::Control&) { picker->takePhoto(); });
      root->addSubview(shutter);
    } else {
      auto notice = std::make_shared<ui::Label>(ui::Rect{0, 200, w, 30});
      notice->setText("相机不可用");
      notice->setTextAlignment(ui::TextAlignment::Center);
      notice->setTextColor(ui::Color::whiteColor());
      root->addSubview(notice);
    }
    addCancel(*this, picker_);
  }

 private:
  ImagePickerController* picker_;
};

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
  if (type == ImagePickerSourceType::Camera)
    return Settings::shared().flag(setting::kCameraAvailable);
  // Both album sources count as available, even when the folders hold no picture.
  return true;
}

std::vector<std::filesystem::path> ImagePickerController::albumPictures() {
  return PhotoAlbum::pictures();
}

ImagePickerController::ImagePickerController() {
  // Gives the picker a root screen from the start, also when no source is ever set.
  setSourceType(ImagePickerSourceType::PhotoLibrary);
}

// Makes a new screen and replaces the whole stack, even when the type is the same. Anything but
// the camera, SavedPhotosAlbum included, gets the album.
void ImagePickerController::setSourceType(ImagePickerSourceType type) {
  sourceType_ = type;
  std::shared_ptr<ui::ViewController> screen;
  if (type == ImagePickerSourceType::Camera)
    screen = std::make_shared<CameraScreen>(this);
  else
    screen = std::make_shared<AlbumScreen>(this);
  setViewControllers({screen}, false);
}

void ImagePickerController::pick(const std::filesystem::path& file) {
  std::string why;
  bool tooLarge = false;
  // Read on the calling thread, so the tap waits for the decoding.
  auto picture = readPictureFile(file, kPickedSide, why, &tooLarge);
  if (!picture) {
    log("photo album", file.filename().string() + ": " + why);
    auto alert = std::make_shared<ui::AlertView>("", tooLarge ? kTooLargeText : kUnreadableText,
                                                 std::weak_ptr<ui::AlertViewDelegate>(),
                                                 std::string(ui::Application::kOkTitle));
    alert->show();
    // The picker stays up and the delegate hears nothing, so the person can choose another
    // picture.
    return;
  }
  // The edited picture is the same object as the original, not a copy.
  finish({picture, allowsEditing_ ? picture : nullptr, file});
}

void ImagePickerController::takePhoto() {
  auto photo = ui::Image::draw({640, 480}, 1, [](ui::GraphicsContext& c) {
    c.fillRect({0, 0, 640, 480}, ui::Color::withWhite(0.5));
  });
  // The empty path tells the delegate that no file stands behind this picture.
  finish({photo, allowsEditing_ ? photo : nullptr, {}});
}

void ImagePickerController::finish(PickedMedia media) {
  // The delegate may dismiss the picker during the call and drop its last owner; this reference
  // keeps the object alive until the method returns. Without a delegate the picked picture is
  // dropped and the picker stays up.
  auto keep = sharedAs<ImagePickerController>();
  if (auto d = delegate()) d->didFinishPickingMedia(*this, media);
}

void ImagePickerController::cancel() {
  auto keep = sharedAs<ImagePickerController>();
  if (auto d = delegate())
    d->imagePickerControllerDidCancel(*this);
  else
    dismissViewController(true);
}

}  // namespace platform::device
