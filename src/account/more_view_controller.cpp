/*
 * Lays out the More screen and runs what its rows start: opening the account screens, signing out
 * and replacing the head picture. The rows belong to one menu data source, whose callbacks lead
 * into the methods here. A new picture goes from the source sheet through the picker, the cropper
 * and a background resize to the upload request, under one overlay from the end of cropping to the
 * answer. Signing out touches local data only when the answer is handled, and there the order
 * counts: the signed-in flag falls before new tabs are made, and the sign-in screen is laid over
 * them last.
 */
#include "account/more_view_controller.h"

#include "account/change_password_view_controoler.h"
#include "account/feedback_view_controller.h"
#include "account/image_crop_view_controller.h"
#include "account/kxq_survey_view_controller.h"
#include "account/login_view_controller.h"
#include "account/personal_info_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/alerts.h"
#include "kit/app_host.h"
#include "kit/look.h"
#include "kit/net_activity.h"
#include "kit/uiimage_extras.h"
#include "platform/foundation/background.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr double kTopViewHeight = 60;
constexpr double kSignOutAnimation = 0.2;

}  // namespace

std::shared_ptr<MoreViewController> MoreViewController::make() {
  return std::make_shared<MoreViewController>();
}

void MoreViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("更多");
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  root->setBackgroundColor(Color::whiteColor());

  topView_ =
      std::make_shared<platform::ui::View>(Rect(10, 10, screen.width() - 20, kTopViewHeight));
  topView_->setBackgroundColor(kit::look::background());
  auto& layer = topView_->layer();
  layer.setShadowColor(Color::grayColor());
  layer.setShadowRadius(6);
  layer.setShadowOpacity(0.6);
  layer.setBorderWidth(1.5);
  layer.setBorderColor(Color::lightGrayColor().withAlpha(0.5));
  root->addSubview(topView_);

  descLabel_ = std::make_shared<platform::ui::Label>(
      Rect(10, 0, topView_->frame().width() - 20, kTopViewHeight));
  descLabel_->setText("V" + SharedInstance::sharedInstance().getCurrentAppVersion());
  descLabel_->setTextColor(kit::look::valueText());
  descLabel_->setFont(platform::ui::Font::systemFont(13));
  descLabel_->setOutletName("descLabel");
  topView_->addSubview(descLabel_);

  auto self = sharedAs<MoreViewController>();
  kit::MenuRow account{.title = "账号信息", .disclosure = false};
  // The screen owns the menu and the menu owns this closure. A strong pointer here would close the
  // circle and keep the screen alive for good.
  std::weak_ptr<MoreViewController> weak = self;
  account.decorate = [weak](platform::ui::TableViewCell& cell) {
    if (auto me = weak.lock()) me->addSignOutButton(cell);
  };
  menu_ = kit::MenuDataSource::make(
      {account, kit::menuRow("个人信息", self, &MoreViewController::openPersonalInfo),
       kit::menuRow("意见反馈", self, &MoreViewController::openFeedback),
       kit::menuRow("问卷调查", self, &MoreViewController::openSurvey),
       kit::menuRow("上传头像", self, &MoreViewController::showPictureSourceSheet),
       kit::menuRow("修改密码", self, &MoreViewController::openChangePassword)},
      {.rowHeight = kRowHeight});

  // A gap of 10, the version box of 60 and another gap of 10 put the table at y = 80.
  const double tableTop = 20 + kTopViewHeight;
  // Six rows of 44 and 2 points to spare make 266, which shows the whole menu without scrolling.
  myTable_ = std::make_shared<platform::ui::TableView>(
      Rect(10, tableTop, screen.width() - 20, kRowHeight * menu_->rows().size() + 2));
  myTable_->setOutletName("myTable");
  myTable_->setScrollEnabled(false);
  // That height stays only on a screen 568 high. On another height, 667 for example, the table
  // becomes 417 high and can scroll.
  if (screen.height() != 568) {
    auto frame = myTable_->frame();
    myTable_->setFrame(Rect(frame.x(), frame.y(), frame.width(), kShortMenuHeight));
    myTable_->setScrollEnabled(true);
  }
  root->addSubview(myTable_);
  menu_->attach(*myTable_);
}

// The titles come from the menu, so the list is empty until viewDidLoad has built it.
std::vector<std::string> MoreViewController::moreArray() const {
  return menu_ ? menu_->titles() : std::vector<std::string>{};
}

// Placed for a table 20 narrower than the screen: at a screen width of 320 the button runs from
// 225 to 290 in a table 300 wide, 10 short of its edge. Its 30 points of height leave 7 above and
// below in a row of 44. Changing kRowHeight or the table's margins means changing these numbers
// too.
void MoreViewController::addSignOutButton(platform::ui::TableViewCell& cell) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto signOut = std::make_shared<platform::ui::Button>(Rect(width - 95, 7, 65, 30));
  signOut->setTitle("注销");
  signOut->setTitleColor(Color::whiteColor());
  signOut->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  auto normal = platform::ui::Image::named("log_out_btn");
  auto pressed = platform::ui::Image::named("log_out_btn_press");
  if (normal) signOut->setBackgroundImage(normal->stretchable(10, 10));
  if (pressed)
    signOut->setBackgroundImage(pressed->stretchable(10, 10),
                                platform::ui::kControlStateHighlighted);
  // Only the normal picture decides on the plain colour, which keeps the white title readable
  // without it.
  if (!normal) {
    signOut->setBackgroundColor(kit::look::warning());
    signOut->layer().setCornerRadius(4);
  }
  signOut->setOutletName("signOutButton");
  signOut->addTarget(sharedAs<MoreViewController>(), &MoreViewController::onclickRegister,
                     platform::ui::kControlEventTouchUpInside);
  cell.contentView()->addSubview(signOut);
}

// A null title leaves the title to the screen itself, as openSurvey does. Without a navigation
// controller nothing is shown and the new screen is released on return.
void MoreViewController::push(const std::shared_ptr<platform::ui::ViewController>& screen,
                              const char* title) {
  if (title) screen->setTitle(title);
  if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void MoreViewController::openPersonalInfo() {
  push(std::make_shared<PersonalInfoViewController>(), "个人信息");
}

void MoreViewController::openFeedback() {
  push(std::make_shared<FeedbackViewController>(), "反馈");
}

void MoreViewController::openSurvey() {
  push(std::make_shared<KXQSurveyViewController>(), nullptr);
}

void MoreViewController::openChangePassword() {
  push(std::make_shared<ChangePasswordViewControoler>(), "修改密码");
}

// Only sends the request. The session, the cache and the tabs stay as they are until signedOut
// runs.
void MoreViewController::onclickRegister(platform::ui::Control&) {
  requests_.send(service::codes::kSignOut, {{"deviceKey", SharedInstance::sharedInstance().key()}},
                 {.overlayText = "注销中,请稍候", .fallbackText = "注销失败!"},
                 [this](const nlohmann::json& answer) { signedOut(answer); });
}

void MoreViewController::signedOut(const nlohmann::json&) {
  // The customers belong to the agent who is leaving, so they go before another can sign in.
  // LoginViewController::clearData makes a similar check at the next sign-in by comparing names.
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);
  auto& session = SharedInstance::sharedInstance();
  // Signed out before the new tab controller starts: it must send nothing
  // with the previous agent's credentials (its unread count, "5065").
  session.setAlreadyLanded(false);
  auto host = kit::appHost();
  if (host) host->newTabController();
  // Empty strings, which the new sign-in form shows as empty fields. The last agent's name in the
  // user defaults is not touched, so a different agent is still recognised at the next sign-in.
  session.setAppUserName("");
  session.setAppPassWord("");
  // Without a host the data is already cleared; there is just no window to lay the sign-in screen
  // over.
  if (!host) return;
  auto login = std::make_shared<LoginViewController>();
  // The block shares ownership of the host and the sign-in screen, so both last until it has run.
  // The flag is cleared once more so that it is false when the screen is laid, even if the new
  // tabs have set it.
  platform::ui::View::animate(kSignOutAnimation, [host, login] {
    SharedInstance::sharedInstance().setAlreadyLanded(false);
    host->laySignInScreen(login);
  });
}

void MoreViewController::showPictureSourceSheet() {
  auto sheet = std::make_shared<platform::ui::ActionSheet>(
      "", std::weak_ptr<platform::ui::ActionSheetDelegate>(sharedAs<MoreViewController>()), "取消",
      "相机", std::vector<std::string>{"相册"});
  sheet->setActionSheetStyle(platform::ui::ActionSheetStyle::BlackTranslucent);
  auto host = kit::appHost();
  platform::ui::ViewPtr from = view();
  // The tab bar, where the host has one, takes the place of this screen's view as the sheet's
  // starting point.
  if (auto tabbar = host ? host->tabbarView() : nullptr) from = tabbar;
  sheet->showInView(from);
}

void MoreViewController::clickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  using platform::device::ImagePickerController;
  using platform::device::ImagePickerSourceType;
  // Index 0 is "相机" and 1 is "相册", matching the order given in showPictureSourceSheet; another
  // index, such as that of "取消", does nothing. Only the camera is checked first, and a device
  // without one gets an alert instead of a picker.
  if (index == 0) {
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera))
      return kit::showAlert("无法调用相机!");
    openPicker(ImagePickerSourceType::Camera);
  } else if (index == 1) {
    openPicker(ImagePickerSourceType::PhotoLibrary);
  }
}

void MoreViewController::openPicker(platform::device::ImagePickerSourceType source) {
  auto picker = std::make_shared<platform::device::ImagePickerController>();
  picker->setSourceType(source);
  picker->setDelegate(
      std::weak_ptr<platform::device::ImagePickerDelegate>(sharedAs<MoreViewController>()));
  presentViewController(picker, true);
}

void MoreViewController::didFinishPickingMedia(platform::device::ImagePickerController&,
                                               const platform::device::PickedMedia& media) {
  // The picker is presented over this screen while the cropper goes on the navigation stack, so
  // the picker is dismissed first. Media without an original image ends the path here.
  dismissViewController(true);
  if (!media.originalImage) return;
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
  // Both callbacks hold this screen weakly, as the cropper has a life of its own. Cancelling pops
  // the cropper at once; after a finished crop the pop waits for headerImageUploaded.
  auto cropper = std::make_shared<ImageCropViewController>(
      media.originalImage,
      [weak](platform::ui::ImagePtr cropped) {
        if (auto self = weak.lock()) self->cropFinished(cropped);
      },
      [weak] {
        if (auto self = weak.lock())
          if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
      });
  if (auto nav = navigationController()) nav->pushViewController(cropper, true);
}

void MoreViewController::imagePickerControllerDidCancel(platform::device::ImagePickerController&) {
  dismissViewController(true);
}

void MoreViewController::cropFinished(const platform::ui::ImagePtr& cropped) {
  // Started before the overlay is captured below, so the background task carries the one now
  // showing.
  uploadOverlay_.start("上传中,请稍候");
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
  // The picture is prepared off the main thread; the request starts back on
  // it. A screen gone meanwhile sends nothing, and its overlay comes down.
  platform::runInBackground<platform::ui::ImagePtr>(
      [cropped] { return useImage(cropped); },
      [weak, overlay = uploadOverlay_.overlay()](platform::ui::ImagePtr picture) {
        // The overlay has its own shared pointer in this callback, so it can be hidden even when
        // the screen that started it no longer exists.
        if (auto self = weak.lock())
          self->updateHeaderImage(picture);
        else if (overlay->isShowing())
          overlay->hide(true);
      });
}

// Runs on a background thread, so it is static and works only on its argument and constants. No
// picture in gives no picture out, which updateHeaderImage takes as the end of the upload.
platform::ui::ImagePtr MoreViewController::useImage(const platform::ui::ImagePtr& cropped) {
  if (!cropped) return nullptr;
  const platform::ui::Size target{kUploadWidth, kUploadHeight};
  // Stretched to 450 x 300 whatever its proportions; pictures here are
  // always upright.
  auto drawn = platform::ui::Image::draw(target, 1, [&](platform::ui::GraphicsContext& ctx) {
    // A square of 900 x 900 is halved in width but cut to a third in height, so it comes out
    // flattened.
    ctx.drawImage(*cropped, Rect(0, 0, kUploadWidth, kUploadHeight));
  });
  // The middle band of height width / 1.5 (all of it at 450 x 300).
  const double band = kUploadWidth / 1.5;
  auto middle =
      platform::ui::Image::draw({kUploadWidth, band}, 1, [&](platform::ui::GraphicsContext& ctx) {
        // The negative offset moves the picture up so that its middle falls in the band. At a
        // height of 300 it is 0 and nothing is lost; at 360 it would be -30, dropping 30 at the
        // top and 30 at the bottom.
        ctx.drawImage(*drawn, Rect(0, -(kUploadHeight - band) / 2, kUploadWidth, kUploadHeight));
      });
  return imageByScalingAndCroppingForSize(*middle, target);
}

void MoreViewController::updateHeaderImage(const platform::ui::ImagePtr& picture) {
  // No request will follow to take the overlay down, so it is finished here.
  if (!picture) return uploadOverlay_.finish();
  const auto png = picture->pngData();
  // The PNG is held as a binary value, not as an array of numbers. A session without a user id
  // sends an empty one.
  nlohmann::json body = {{"pictureInstream", nlohmann::json::binary({png.begin(), png.end()})},
                         {"userId", SharedInstance::sharedInstance().userId().value_or("")}};
  requests_.send(service::codes::kUploadHeadPicture, std::move(body),
                 {.overlay = uploadOverlay_.overlay(), .fallbackText = "修改失败!"},
                 [this](const nlohmann::json& answer) { headerImageUploaded(answer); });
}

// The toast comes first, then the top screen is popped, and the host is asked to refresh the
// header so that the new picture can appear.
void MoreViewController::headerImageUploaded(const nlohmann::json&) {
  kit::showToast("上传成功");
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  if (auto host = kit::appHost()) host->refreshUserHeader();
}

// Null both before the first upload and after the overlay has been hidden, so a caller need only
// test the pointer.
std::shared_ptr<NetActivity> MoreViewController::uploadOverlay() const {
  const auto& overlay = uploadOverlay_.overlay();
  return overlay && overlay->isShowing() ? overlay : nullptr;
}

void MoreViewController::updateData(const nlohmann::json& info) {
  versionTitle_ = service::textValue(service::member(info, "versionTitle"));
  // The result may come before the view has loaded, when there is no table yet; the title is kept
  // either way.
  if (myTable_) myTable_->reloadData();
}

void MoreViewController::checkVersion() {
  // Kept as a member so that the check outlives this call; a second call replaces the first
  // object. The delegate and the flags are set before the check starts, so its result finds them
  // ready.
  check_ = std::make_shared<VersionUpdateClass>();
  check_->setDelegate(sharedAs<MoreViewController>());
  check_->setAreUpdateNow(true);
  SharedInstance::sharedInstance().setNeedGrade(true);
  check_->checkVersion();
}
