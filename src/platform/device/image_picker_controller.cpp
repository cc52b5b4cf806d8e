#include "platform/device/image_picker_controller.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"

namespace platform::device {

namespace {

constexpr double kThumbnail = 75;
constexpr double kGap = 4;

bool isPng(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// One picture of the album: a tap picks it.
class Thumbnail : public ui::Control {
 public:
  Thumbnail(const ui::Rect& frame, const std::filesystem::path& file) : Control(frame) {
    setOutletName(file.filename().string());
    setClipsToBounds(true);
    auto picture = std::make_shared<ui::ImageView>(bounds());
    picture->setImage(ui::Image::fromFile(file));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(picture);
  }
};

void addCancel(ui::ViewController& screen, ImagePickerController* picker) {
  screen.navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
      ImagePickerController::kCancelTitle, [picker] { picker->cancel(); }));
}

}  // namespace

void ImagePickerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewController(true);
}

// The album: thumbnails four to a row.
class ImagePickerController::AlbumScreen : public ui::ViewController {
 public:
  explicit AlbumScreen(ImagePickerController* picker) : picker_(picker) {
    setTitle("照片");
    setEdgesForExtendedLayout(ui::kRectEdgeNone);
  }
  void viewDidLoad() override {
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    auto grid = std::make_shared<ui::ScrollView>(root->bounds());
    grid->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    grid->setAlwaysBounceVertical(true);
    root->addSubview(grid);
    const auto pictures = albumPictures();
    if (pictures.empty()) {
      auto empty = std::make_shared<ui::Label>(ui::Rect{0, 100, root->bounds().width(), 30});
      empty->setText("没有照片");
      empty->setTextAlignment(ui::TextAlignment::Center);
      empty->setTextColor(ui::Color::grayColor());
      root->addSubview(empty);
    }
    const int perRow = 4;
    double bottom = 0;
    ImagePickerController* picker = picker_;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const double x = kGap + (i % perRow) * (kThumbnail + kGap);
      const double y = kGap + (i / perRow) * (kThumbnail + kGap);
      auto thumb = std::make_shared<Thumbnail>(ui::Rect{x, y, kThumbnail, kThumbnail}, pictures[i]);
      thumb->addAction(ui::kControlEventTouchUpInside,
                       [picker, file = pictures[i]](ui::Control&) { picker->pick(file); });
      grid->addSubview(thumb);
      bottom = y + kThumbnail + kGap;
    }
    grid->setContentSize({root->bounds().width(), bottom});
    addCancel(*this, picker_);
  }

 private:
  ImagePickerController* picker_;  // the picker owns its screens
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
    if (isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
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
  return true;
}

std::filesystem::path ImagePickerController::albumFolder() {
  const std::string configured = Settings::shared().text(setting::kPhotoAlbumDir);
  return configured.empty() ? AppPaths::shared().dataDir() / "Album"
                            : std::filesystem::path(configured);
}

std::vector<std::filesystem::path> ImagePickerController::albumPictures() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(albumFolder(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && isPng(it->path())) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

ImagePickerController::ImagePickerController() {
  setSourceType(ImagePickerSourceType::PhotoLibrary);
}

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
  auto picture = ui::Image::fromFile(file);
  if (!picture) return;
  finish({picture, allowsEditing_ ? picture : nullptr, file});
}

void ImagePickerController::takePhoto() {
  auto photo = ui::Image::draw({640, 480}, 1, [](ui::GraphicsContext& c) {
    c.fillRect({0, 0, 640, 480}, ui::Color::withWhite(0.5));
  });
  finish({photo, allowsEditing_ ? photo : nullptr, {}});
}

void ImagePickerController::finish(PickedMedia media) {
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
