#include "account/more_view_controller.h"

#include "account/account_alert.h"
#include "account/change_password_view_controoler.h"
#include "account/feedback_view_controller.h"
#include "account/image_crop_view_controller.h"
#include "account/kxq_survey_view_controller.h"
#include "account/login_view_controller.h"
#include "account/personal_info_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/color_process.h"
#include "kit/public_table_view_cell.h"
#include "kit/uiimage_extras.h"
#include "platform/foundation/background.h"
#include "platform/net/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"
#include "shell/tabbar_view_controller.h"
#include "shell/weak_action.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr double kTopViewHeight = 60;
constexpr double kSignOutAnimation = 0.2;

platform::ui::ViewPtr rowBackground(int row, int count) {
  const char* name = row == 0           ? "ContentTop.png"
                     : row == count - 1 ? "ContentOff.png"
                                        : "ContentMiddle.png";
  auto background = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named(name));
  background->setBackgroundColor(Color::whiteColor());
  return background;
}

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
  topView_->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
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
  descLabel_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  descLabel_->setFont(platform::ui::Font::systemFont(13));
  descLabel_->setOutletName("descLabel");
  topView_->addSubview(descLabel_);

  moreArray_ = {"账号信息", "个人信息", "意见反馈", "问卷调查", "上传头像", "修改密码"};

  const double tableTop = 20 + kTopViewHeight;
  myTable_ = std::make_shared<platform::ui::TableView>(
      Rect(10, tableTop, screen.width() - 20, kRowHeight * moreArray_.size() + 2));
  myTable_->setOutletName("myTable");
  myTable_->setScrollEnabled(false);
  if (screen.height() != 568) {
    auto frame = myTable_->frame();
    myTable_->setFrame(Rect(frame.x(), frame.y(), frame.width(), kShortMenuHeight));
    myTable_->setScrollEnabled(true);
  }
  auto self = sharedAs<MoreViewController>();
  myTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  root->addSubview(myTable_);
  myTable_->reloadData();
}

int MoreViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return 1;
}

int MoreViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(moreArray_.size());
}

std::optional<double> MoreViewController::heightForRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> MoreViewController::heightForHeaderInSection(platform::ui::TableView&, int) {
  return 0.0;
}

platform::ui::TableViewCellPtr MoreViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  const std::string identifier = std::to_string(path.section) + "," + std::to_string(path.row);
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell)
    cell =
        std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
  if (path.row < 0 || path.row >= static_cast<int>(moreArray_.size())) return cell;
  cell->textLabel()->setText(moreArray_[path.row]);
  cell->textLabel()->setTextColor(Color_Process::colorWithHexString("#9a9f92"));
  cell->textLabel()->setFont(platform::ui::Font::systemFont(17));
  cell->setBackgroundView(rowBackground(path.row, static_cast<int>(moreArray_.size())));
  if (path.row != 0) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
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
  if (!normal) {
    signOut->setBackgroundColor(Color_Process::colorWithHexString("#e4572e"));
    signOut->layer().setCornerRadius(4);
  }
  signOut->setOutletName("signOutButton");
  signOut->addAction(
      platform::ui::kControlEventTouchUpInside,
      weakAction(sharedAs<MoreViewController>(), &MoreViewController::onclickRegister));
  cell->contentView()->addSubview(signOut);
  return cell;
}

void MoreViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                 const platform::ui::IndexPath& path) {
  auto nav = navigationController();
  std::shared_ptr<platform::ui::ViewController> screen;
  switch (path.row) {
    case 1:
      screen = std::make_shared<PersonalInfoViewController>();
      screen->setTitle("个人信息");
      break;
    case 2:
      screen = std::make_shared<FeedbackViewController>();
      screen->setTitle("反馈");
      break;
    case 3:
      screen = std::make_shared<KXQSurveyViewController>();
      break;
    case 5:
      screen = std::make_shared<ChangePasswordViewControoler>();
      screen->setTitle("修改密码");
      break;
    case 4:
      showPictureSourceSheet();
      return;
    default:
      return;
  }
  if (nav && screen) nav->pushViewController(screen, true);
}

void MoreViewController::onclickRegister(platform::ui::Control&) {
  if (!platform::Reachability::shared().isServerReachable()) return showAccountAlert("无网络信号");
  auto& session = SharedInstance::sharedInstance();
  session.setNetTip(NetActivity::initWithText("注销中,请稍候", view()));
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nlohmann::json{{"deviceKey", session.key()}},
      [weak](const nlohmann::json& result, bool ok) {
        if (!ok) return showAccountAlertOr(service::textValue(result), "注销失败!");
        if (auto self = weak.lock()) self->signedOut();
      },
      [](const std::string&, bool) { showAccountAlert("网络异常"); });
}

void MoreViewController::signedOut() {
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);
  auto& session = SharedInstance::sharedInstance();
  // Signed out before the new tab controller starts: it must send nothing
  // with the previous agent's credentials (its unread count, "5065").
  session.setAlreadyLanded(false);
  auto app = AppDelegate::shared();
  if (app) app->createTabrObj();
  session.setAppUserName("");
  session.setAppPassWord("");
  if (!app) return;
  auto login = std::make_shared<LoginViewController>();
  app->setLogObj(login);
  platform::ui::View::animate(kSignOutAnimation, [app, login] {
    SharedInstance::sharedInstance().setAlreadyLanded(false);
    if (auto window = app->window()) {
      window->addSubview(login->view());
      window->bringSubviewToFront(login->view());
    }
  });
}

void MoreViewController::showPictureSourceSheet() {
  auto sheet = std::make_shared<platform::ui::ActionSheet>(
      "", std::weak_ptr<platform::ui::ActionSheetDelegate>(sharedAs<MoreViewController>()), "取消",
      "相机", std::vector<std::string>{"相册"});
  sheet->setActionSheetStyle(platform::ui::ActionSheetStyle::BlackTranslucent);
  auto app = AppDelegate::shared();
  platform::ui::ViewPtr from = view();
  if (app && app->viewObj() && app->viewObj()->tabbar()) from = app->viewObj()->tabbar();
  sheet->showInView(from);
}

void MoreViewController::clickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  using platform::device::ImagePickerController;
  using platform::device::ImagePickerSourceType;
  if (index == 0) {
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera))
      return showAccountAlert("无法调用相机!");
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
  dismissViewController(true);
  if (!media.originalImage) return;
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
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
  uploadOverlay_ = NetActivity::initWithText("上传中,请稍候", view());
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
  // The picture is prepared off the main thread; the request starts back on it.
  platform::runInBackground<platform::ui::ImagePtr>([cropped] { return useImage(cropped); },
                                                    [weak](platform::ui::ImagePtr picture) {
                                                      if (auto self = weak.lock())
                                                        self->updateHeaderImage(picture);
                                                    });
}

platform::ui::ImagePtr MoreViewController::useImage(const platform::ui::ImagePtr& cropped) {
  if (!cropped) return nullptr;
  const platform::ui::Size target{kUploadWidth, kUploadHeight};
  // Stretched to 450 x 300 whatever its proportions; pictures here are
  // always upright.
  auto drawn = platform::ui::Image::draw(target, 1, [&](platform::ui::GraphicsContext& ctx) {
    ctx.drawImage(*cropped, Rect(0, 0, kUploadWidth, kUploadHeight));
  });
  // The middle band of height width / 1.5 (all of it at 450 x 300).
  const double band = kUploadWidth / 1.5;
  auto middle =
      platform::ui::Image::draw({kUploadWidth, band}, 1, [&](platform::ui::GraphicsContext& ctx) {
        ctx.drawImage(*drawn, Rect(0, -(kUploadHeight - band) / 2, kUploadWidth, kUploadHeight));
      });
  return imageByScalingAndCroppingForSize(*middle, target);
}

void MoreViewController::updateHeaderImage(const platform::ui::ImagePtr& picture) {
  if (!picture) return hideUploadOverlay();
  const auto png = picture->pngData();
  if (!platform::Reachability::shared().isServerReachable()) {
    hideUploadOverlay();
    return showAccountAlert("无网络信号");
  }
  auto& session = SharedInstance::sharedInstance();
  nlohmann::json body = {{"pictureInstream", nlohmann::json::binary({png.begin(), png.end()})},
                         {"userId", session.userId().value_or("")}};
  std::weak_ptr<MoreViewController> weak = sharedAs<MoreViewController>();
  auto& layer = NetWorkSharedInstance::sharedInstance();
  const size_t pending = layer.pendingRequestCount();
  layer.networkWithRequestUrlStr(
      mainRequestUrl(), "5024", true, true, std::move(body),
      [weak](const nlohmann::json& result, bool ok) {
        auto self = weak.lock();
        if (self) self->hideUploadOverlay();
        if (!ok) return showAccountAlertOr(service::textValue(result), "修改失败!");
        showAccountToast("上传成功");
        if (self)
          if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
        if (auto app = AppDelegate::shared())
          if (app->topDescView()) app->topDescView()->getTopInfo();
      },
      [weak](const std::string&, bool) {
        if (auto self = weak.lock()) self->hideUploadOverlay();
        showAccountAlert("网络异常");
      });
  // A request the layer ended at one of its gates never answers: its
  // overlay must not stay.
  if (layer.pendingRequestCount() <= pending) hideUploadOverlay();
}

void MoreViewController::hideUploadOverlay() {
  if (uploadOverlay_) uploadOverlay_->hide(true);
  uploadOverlay_.reset();
}

void MoreViewController::updateData(const nlohmann::json& info) {
  versionTitle_ = service::textValue(service::member(info, "versionTitle"));
  if (myTable_) myTable_->reloadData();
}

void MoreViewController::checkVersion() {
  check_ = std::make_shared<VersionUpdateClass>();
  check_->setDelegate(sharedAs<MoreViewController>());
  check_->setAreUpdateNow(true);
  SharedInstance::sharedInstance().setNeedGrade(true);
  check_->checkVersion();
}
