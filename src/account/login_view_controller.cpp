/*
 * Builds the sign-in form in code, fills it from the session and carries a sign-in from the tap to
 * the removal of the view. A tap takes both texts and the remember-me choice at once, waits for
 * the network layer's word on authentication, sends the request and hands the answer to signedIn.
 * These values travel through the callbacks as copies, so later typing does not alter a request
 * already under way. The old names in the session and the user defaults must be compared before
 * they are overwritten, because that comparison decides whether the customer cache is emptied. The
 * keyboard handling moves the root view as a whole: editing lifts it and returnKey puts it back.
 */
#include "account/login_view_controller.h"

#include "kit/alerts.h"
#include "kit/app_host.h"
#include "kit/color_process.h"
#include "kit/keyboard_room.h"
#include "kit/look.h"
#include "kit/weak_action.h"
#include "platform/foundation/background.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/records/login_records.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/service_codes.h"
#include "service/request/sign_in_session.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

// The form's layout (points from the top of the screen).
constexpr double kFormTop = 0.30;  // of the screen height
// Margin on the left and right: a screen 320 wide leaves 260 for the fields and the button.
constexpr double kSide = 30;
constexpr double kFieldHeight = 44;
constexpr double kResizeSeconds = 0.3;
constexpr const char* kResizeName = "ResizeForKeyBoard";

// Gives null when the picture is not found, and callers then choose a plain colour instead.
std::shared_ptr<Image> stretched(const char* name, int leftCap, int topCap) {
  auto image = Image::named(name);
  return image ? image->stretchable(leftCap, topCap) : nullptr;
}

// Builds one input field with its icon inside; both fields come from here, so they differ only in
// what is passed in. A missing icon counts as 0 by 0 and leaves the field usable.
std::shared_ptr<MYTextFiled> makeField(const Rect& frame, const char* icon, const char* placeholder,
                                       const char* outlet, int64_t tag) {
  auto field = std::make_shared<MYTextFiled>(frame);
  auto box = stretched("login_Filed_InputBox", 10, 15);
  field->setBackground(box);
  // Without the picture the box is a translucent band on the orange form.
  if (!box) field->setBackgroundColor(Color::withWhite(1, 0.25));
  field->setTextColor(Color::whiteColor());
  field->setFont(platform::ui::Font::systemFont(15));
  field->setPlaceholder(placeholder);
  field->setPlaceholderColor(Color_Process::colorWithHexString("#ffffff"));
  field->setOutletName(outlet);
  field->setTag(tag);
  auto iconImage = Image::named(icon);
  const platform::ui::Size iconSize = iconImage ? iconImage->size() : platform::ui::Size{0, 0};
  // The width loses its fraction before 20 is added: an icon 18.5 wide gives 38, and no icon gives
  // 20.
  field->setTapp(static_cast<int64_t>(iconSize.width) + 20);
  auto iconView = std::make_shared<platform::ui::ImageView>(iconImage);
  // Centred in the height, then one point up: an icon 20 high in a field of 44 gets y = 12 - 1 =
  // 11.
  iconView->setFrame(
      Rect(10, (frame.height() - iconSize.height) / 2 - 1, iconSize.width, iconSize.height));
  field->addSubview(iconView);
  return field;
}

}  // namespace

// layOut has to run first, because it creates the controls that the remembered values are put
// into.
void LoginViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  layOut();
  auto& session = SharedInstance::sharedInstance();
  checkloginObj_->setSelected(session.getAutologin());
  usernameObj_->setText(session.getAppUserName().value_or(""));
  passwordObj_->setText(session.getAppPassWord().value_or(""));

  auto& defaults = platform::UserDefaults::standard();
  const std::string build = session.getCurrentBuild();
  // The defaults are written only when the build has changed, so an ordinary start costs no write.
  if (defaults.stringForKey(kBuildNumberKey) != build) {
    defaults.setString(kBuildNumberKey, build);
    defaults.synchronize();
  }
  // The block captures nothing and calls a static method, so the work does not depend on this
  // screen staying alive.
  platform::runInBackground([] { LoginViewController::afterDelay(); });
}

// Everything hangs from top, 0.30 of the screen height. On a 320 x 568 screen top is 170.4: the
// user name starts there, the password at 226.4, the box at 282.4 and the button at 322.4, ending
// at 366.4. The background picture runs from 100.4 to 372.4 and so encloses them all. Changing a
// height or gap means checking that this still holds.
void LoginViewController::layOut() {
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  root->setFrame(screen);
  auto self = sharedAs<LoginViewController>();

  auto white = std::make_shared<platform::ui::View>(Rect(0, 0, screen.width(), screen.height()));
  white->setBackgroundColor(Color::whiteColor());
  root->addSubview(white);
  root->sendSubviewToBack(white);
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(self, &LoginViewController::onclickTap));
  root->addGestureRecognizer(tap);

  const double top = screen.height() * kFormTop;
  const double width = screen.width() - 2 * kSide;
  loginBgObj_ = std::make_shared<platform::ui::ImageView>(
      Rect(kSide - 10, top - 70, width + 20, 3 * kFieldHeight + 140));
  auto formPicture = stretched("login_ButBg_Pre", 15, 15);
  loginBgObj_->setImage(formPicture);
  // Without the picture the accent colour takes its place, since the white name and field texts
  // would vanish on the white view behind.
  if (!formPicture) {
    loginBgObj_->setBackgroundColor(kit::look::accent());
    loginBgObj_->layer().setCornerRadius(8);
  }
  loginBgObj_->setOutletName("loginBgObj");
  root->addSubview(loginBgObj_);

  auto name = std::make_shared<platform::ui::Label>(Rect(kSide, top - 60, width, 40));
  brandName_ = name;
  name->setText("苇澜人寿");
  name->setFont(platform::ui::Font::boldSystemFont(26));
  name->setTextColor(Color::whiteColor());
  name->setTextAlignment(platform::ui::TextAlignment::Center);
  root->addSubview(name);

  usernameObj_ =
      makeField(Rect(kSide, top, width, kFieldHeight), "user_image", "用户名", "usernameObj", 0);
  passwordObj_ = makeField(Rect(kSide, top + kFieldHeight + 12, width, kFieldHeight),
                           "password_image", "密码", "passwordObj", 1);
  passwordObj_->setSecureTextEntry(true);
  usernameObj_->setDelegate(self);
  passwordObj_->setDelegate(self);
  root->addSubview(usernameObj_);
  root->addSubview(passwordObj_);

  const double boxY = top + 2 * (kFieldHeight + 12);
  checkloginObj_ = std::make_shared<platform::ui::Button>(Rect(kSide, boxY, 120, 28));
  // The tick is part of the title. With one title for each state, setSelected alone switches what
  // the user sees.
  checkloginObj_->setTitle("□ 记住密码");
  checkloginObj_->setTitle("☑ 记住密码", platform::ui::kControlStateSelected);
  checkloginObj_->setTitleColor(Color::whiteColor());
  checkloginObj_->titleLabel()->setFont(platform::ui::Font::systemFont(13));
  checkloginObj_->setOutletName("checkloginObj");
  checkloginObj_->addAction(platform::ui::kControlEventTouchUpInside,
                            weakAction(self, &LoginViewController::onAutologin));
  root->addSubview(checkloginObj_);

  // This is the lowest control of the form, and textFieldDidBeginEditing measures the lift from
  // its bottom edge. A control added below it would not be counted.
  loginsubmitObj_ =
      std::make_shared<platform::ui::Button>(Rect(kSide, boxY + 40, width, kFieldHeight));
  auto normal = Image::named("login_But_Normal");
  if (normal) {
    loginsubmitObj_->setBackgroundImage(normal->stretchable(15, 15));
    loginsubmitObj_->setBackgroundImage(normal->stretchable(10, 10),
                                        platform::ui::kControlStateHighlighted);
  } else {
    loginsubmitObj_->setBackgroundColor(Color::whiteColor());
    loginsubmitObj_->layer().setCornerRadius(6);
  }
  loginsubmitObj_->setTitle("登录");
  loginsubmitObj_->setTitleColor(kit::look::accent());
  loginsubmitObj_->titleLabel()->setFont(platform::ui::Font::systemFont(13));
  loginsubmitObj_->setOutletName("loginsubmitObj");
  loginsubmitObj_->addAction(platform::ui::kControlEventTouchUpInside,
                             weakAction(self, &LoginViewController::onclicklogin));
  root->addSubview(loginsubmitObj_);
}

// A success only sets a flag on the app host, if there is one. A failure is passed over here; a
// later tap on the button goes through whenAuthenticated in its own right.
void LoginViewController::afterDelay() {
  NetWorkSharedInstance::sharedInstance().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [](const nlohmann::json&, bool) {
        if (auto host = kit::appHost()) host->setRequestAppToken(true);
      },
      [](const std::string&, bool) {});
}

// Changes the button only. The session learns of the choice in signedIn, so a tick without a
// sign-in is not stored.
void LoginViewController::onAutologin(platform::ui::Control&) {
  checkloginObj_->setSelected(!checkloginObj_->isSelected());
}

// Either field may be the one being edited, so both are told to give up the keyboard before the
// view goes back.
void LoginViewController::onclickTap() {
  usernameObj_->resignFirstResponder();
  passwordObj_->resignFirstResponder();
  returnKey();
}

void LoginViewController::textFieldDidBeginEditing(platform::ui::TextField&) {
  // Both fields, the box and "登录" stay above the keyboard (a fixed lift left
  // "登录" under the keys on a short screen); no keys, no move.
  auto root = view();
  // Frames of subviews are relative to the root view and stay the same while it is lifted, so the
  // lift is worked out from the resting position each time and never adds up. The last argument is
  // the distance from the user-name field to the status bar, the most the view may rise.
  const double lift =
      kit::liftAboveKeyboard(loginsubmitObj_->frame().maxY(), kKeyboardGap,
                             usernameObj_->frame().y() - platform::ui::Screen::kStatusBarHeight);
  // Going from one field to the other gives the same lift, and no second animation starts. A lift
  // of 0 also ends here, as -0.0 equals 0.
  if (root->frame().y() == -lift) return;
  // On a short screen the lift takes the company's name under the status
  // bar: it gives way to the fields until the keys go.
  brandName_->setHidden(brandName_->frame().y() - lift < platform::ui::Screen::kStatusBarHeight);
  const auto screen = platform::ui::Screen::main().bounds();
  platform::ui::View::beginAnimations(kResizeName);
  platform::ui::View::setAnimationDuration(kResizeSeconds);
  platform::ui::View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
  root->setFrame(Rect(0, -lift, root->frame().width(), screen.height()));
  platform::ui::View::commitAnimations();
}

// Return at a desktop's keys in the password field signs in, as "登录"
// does; otherwise the keys go.
bool LoginViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  // The field is recognised by its address. This branch does not call returnKey itself, because
  // onclicklogin does so once both fields are filled.
  if (&field == passwordObj_.get() && loginsubmitObj_ &&
      platform::ui::Keyboard::shared().hasHardwareKeyboard()) {
    onclicklogin(*loginsubmitObj_);
    return true;
  }
  field.resignFirstResponder();
  returnKey();
  return true;
}

// At a desktop's keys (nothing comes up on the screen for them) the user
// name takes the first keys typed, at the start and after a sign-out alike.
void LoginViewController::viewDidAppear(bool animated) {
  platform::ui::ViewController::viewDidAppear(animated);
  // The task runs later, so it holds the screen weakly and looks at everything again then. An
  // input that already has the keys keeps them, and a screen whose view has left the window does
  // not take them.
  std::weak_ptr<LoginViewController> weak = sharedAs<LoginViewController>();
  platform::RunLoop::main().post([weak] {
    auto screen = weak.lock();
    auto& keys = platform::ui::Keyboard::shared();
    if (!screen || !screen->usernameObj_ || !keys.hasHardwareKeyboard() || keys.currentInput())
      return;
    if (screen->usernameObj_->window()) screen->usernameObj_->becomeFirstResponder();
  });
}

bool LoginViewController::textFieldShouldClear(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// Undoes textFieldDidBeginEditing: the name shows again and the root view returns to y = 0. It may
// be called when nothing was lifted, and then the frame simply stays where it is.
void LoginViewController::returnKey() {
  if (!isViewLoaded()) return;
  auto root = view();
  const auto screen = platform::ui::Screen::main().bounds();
  if (brandName_) brandName_->setHidden(false);
  platform::ui::View::beginAnimations(kResizeName);
  platform::ui::View::setAnimationDuration(kResizeSeconds);
  root->setFrame(Rect(0, 0, root->frame().width(), screen.height()));
  platform::ui::View::commitAnimations();
}

void LoginViewController::onclicklogin(platform::ui::Control&) {
  // The remember-me box as it is now, whatever it shows when the answer comes.
  const bool remember = checkloginObj_->isSelected();
  const std::string userName = usernameObj_->text();
  const std::string password = passwordObj_->text();
  // Both checks return before the waiting flag is set, so an empty field does not block the next
  // tap.
  if (userName.empty()) return kit::showAlert("请输入用户名");
  if (password.empty()) return kit::showAlert("请输入密码");
  returnKey();
  usernameObj_->resignFirstResponder();
  passwordObj_->resignFirstResponder();
  // Tested after the keyboard has gone, so a repeated tap still lowers it. The values of the first
  // tap are the ones sent; text changed while waiting is not picked up.
  if (waitingForAuthentication_) return;
  // Before the start-up authentication has answered there is no token to
  // send with: the sign-in follows it (or an authentication of its own).
  // Meanwhile the tap is answered at once with the sign-in's overlay, which
  // the sign-in's own request then takes over.
  waitingForAuthentication_ = true;
  authenticationOverlay_.start(kSigningInText);
  std::weak_ptr<LoginViewController> weak = sharedAs<LoginViewController>();
  // The flag and the overlay are set before this call, so the callback finds them in place however
  // soon it comes. It clears both before sending and goes on whether or not authentication
  // succeeded; if the screen has gone, nothing is sent.
  NetWorkSharedInstance::sharedInstance().whenAuthenticated(
      [weak, userName, password, remember](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->waitingForAuthentication_ = false;
        self->authenticationOverlay_.finish(false);
        // Without a token the request layer says why.
        self->sendSignIn(userName, password, remember);
      });
}

// The body carries the typed name and password itself, as the session may not hold them yet. The
// answer handler keeps a plain this, which leans on requests_ being the last member and so the
// first destroyed; keep it last.
void LoginViewController::sendSignIn(const std::string& userName, const std::string& password,
                                     bool remember) {
  nlohmann::json body = {{"userName", userName},
                         {"password", password},
                         {"deviceKey", SharedInstance::sharedInstance().key()}};
  // The server's text as it is; a sign-in whose answer is lost says
  // "网络异常" (or what came instead), so the tap is never silent.
  requests_.send(service::codes::kSignIn, std::move(body),
                 {.needUserId = false,
                  .needPassword = false,
                  .overlayText = kSigningInText,
                  .withCompletion = true},
                 [this, userName, password, remember](const nlohmann::json& result) {
                   signedIn(result, userName, password, remember);
                 });
}

void LoginViewController::signedIn(const nlohmann::json& answer, const std::string& userName,
                                   const std::string& password, bool remember) {
  // Must come first: it compares with the old user name and the old last agent, both of which are
  // replaced below.
  clearData();
  auto& session = SharedInstance::sharedInstance();
  session.setAutologin(remember);
  if (session.getAutologin()) {
    session.setAppUserName(userName);
    session.setAppPassWord(password);
  }
  auto& defaults = platform::UserDefaults::standard();
  // Stored whether or not the box is ticked, so a change of agent is noticed even when no user
  // name was remembered.
  defaults.setString(kLastAgentKey, userName);
  defaults.synchronize();
  // The record can be null; the host then gets a null agent, and the sign-in view is removed all
  // the same.
  auto record = fillSessionFromSignIn(answer, password);
  if (auto host = kit::appHost()) {
    host->setAgentObj(record ? record->agentVO : nullptr);
    host->removeSignInView();
  }
  if (isViewLoaded()) view()->removeFromSuperview();
  // Posted last, so observers find the session filled and the view already taken down.
  platform::NotificationCenter::defaultCenter().post("Login_Success");
}

// Empties both customer tables if either stored name is present, not empty and unlike the typed
// one. With "A01" stored as last agent, typing "A02" clears them and typing "A01" keeps them. On a
// device with no stored name nothing differs, so nothing is cleared. After a sign-out the
// session's name is empty and the last agent decides alone.
void LoginViewController::clearData() {
  const std::string typed = usernameObj_ ? usernameObj_->text() : std::string();
  auto differs = [&typed](const std::optional<std::string>& stored) {
    return stored && !stored->empty() && *stored != typed;
  };
  const auto lastAgent = platform::UserDefaults::standard().stringForKey(kLastAgentKey);
  if (!differs(SharedInstance::sharedInstance().getAppUserName()) && !differs(lastAgent)) return;
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);
}
