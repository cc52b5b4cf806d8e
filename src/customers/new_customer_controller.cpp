/*
 * Builds a form that gives a coupon to a person typed in or chosen from the customer book. The
 * book's choice comes back through personChosen, which only fills the two fields, so both ways
 * pass the same check on sending. beginToCommitNewCustomerInfo checks the fields and sends the
 * request; its success leads to given, which announces the gift, offers the text message and
 * leaves the screen. The coupon must be set beforehand: its name is read once while the view
 * loads, its id at each send.
 */
#include "customers/new_customer_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/coupon_gift.h"
#include "kit/field_rules.h"
#include "kit/look.h"
#include "kit/text_message_road.h"
#include "kit/tip_view.h"
#include "kit/weak_action.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

// Clears the icon that field() places from x 10 to 25: text in bounds starting at 0 begins at 35,
// ten points after it.
Rect shifted(const Rect& bounds) {
  return Rect(bounds.x() + 35, bounds.y(), bounds.width(), bounds.height());
}

std::shared_ptr<NewField> field(const Rect& frame, const char* icon, const char* placeholder) {
  auto f = std::make_shared<NewField>(frame);
  auto left = std::make_shared<platform::ui::ImageView>(platform::ui::Image::named(icon));
  left->setFrame(Rect(10, 0, 15, 15));
  f->setLeftView(left);
  f->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  // What is typed reads as an entry, dark beside the grey of the placeholder.
  f->setTextColor(kit::look::valueText());
  f->setPlaceholder(placeholder);
  return f;
}

}  // namespace

// All three rects use the same shift, so the text does not jump when the placeholder gives way or
// editing begins.
Rect NewField::textRectForBounds(const Rect& bounds) const {
  return shifted(bounds);
}
Rect NewField::placeholderRectForBounds(const Rect& bounds) const {
  return shifted(bounds);
}
Rect NewField::editingRectForBounds(const Rect& bounds) const {
  return shifted(bounds);
}

void NewCustomerController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("客户信息填写");
  const double width = platform::ui::Screen::main().bounds().width();
  auto self = sharedAs<NewCustomerController>();

  // The card given, named above the recipient.
  couponL_ = std::make_shared<platform::ui::Label>(Rect(15, 12, width - 30, 20));
  couponL_->setOutletName("couponL");
  couponL_->setFont(platform::ui::Font::systemFont(14));
  couponL_->setTextColor(kit::look::valueText());
  // Without a name the label is blank but keeps its place, as the boxes below start at a fixed
  // height.
  couponL_->setText(couponName_.empty() ? "" : "赠送卡券:" + couponName_);
  view()->addSubview(couponL_);
  constexpr double kTop = 32;  // the form's boxes start under the card's name

  topBgView_ = std::make_shared<platform::ui::ImageView>(Rect(10, kTop + 15, width - 20, 90));
  topBgView_->layer().setBorderWidth(0.5);
  topBgView_->layer().setBorderColor(Color_Process::colorWithHexString("#878b80"));
  topBgView_->layer().setCornerRadius(5);
  topBgView_->setBackgroundColor(platform::ui::Color::whiteColor());
  view()->addSubview(topBgView_);
  // Divides the 90-point box into two rows of 45: with kTop at 32 the box runs from 47 to 137 and
  // the line lies at 92.
  auto line = std::make_shared<platform::ui::View>(Rect(10, kTop + 60, width - 20, 0.5));
  line->setBackgroundColor(platform::ui::Color::blackColor());
  view()->addSubview(line);

  // The book's customers beside the typed name: the name makes room.
  constexpr double kBookButtonWidth = 64;
  // On a screen 320 wide the field runs from 10 to 232 and the button from 239 to 303, which
  // leaves 7 points on each side of the button inside the box.
  nameF_ =
      field(Rect(10, kTop + 15, width - 20 - kBookButtonWidth - 14, 45), "user.png", "客户名称");
  nameF_->setOutletName("nameF");
  view()->addSubview(nameF_);
  bookBtn_ = kit::makeBookPickButton(
      Rect(width - 10 - 7 - kBookButtonWidth, kTop + 22.5, kBookButtonWidth, 30), "bookBtn");
  bookBtn_->addTarget(self, &NewCustomerController::openBook,
                      platform::ui::kControlEventTouchUpInside);
  view()->addSubview(bookBtn_);
  // The form owns the pick list, so the list's callback holds the form weakly; a strong pointer
  // would let the two keep each other alive.
  std::weak_ptr<NewCustomerController> chooser = self;
  bookPick_ = kit::BookPickList::make(
      [chooser](const kit::BookPerson& person) {
        if (auto form = chooser.lock()) form->personChosen(person);
      },
      *this);
  phoneF_ = field(Rect(10, kTop + 60, width - 20, 45), "phone.png", "手机号码");
  phoneF_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  phoneF_->setOutletName("phoneF");
  // Each keeps to the kit's length of its kind as it is typed.
  kit::limitToKind(*nameF_, kit::FieldKind::kName);
  kit::limitToKind(*phoneF_, kit::FieldKind::kMobile);
  view()->addSubview(phoneF_);

  handselBut_ = std::make_shared<platform::ui::Button>(Rect(10, kTop + 125, width - 20, 44),
                                                       platform::ui::ButtonType::Custom);
  // The image may be absent; the plain colour then keeps the white title readable.
  if (auto image = platform::ui::Image::named("Button_N"))
    handselBut_->setBackgroundImage(image->stretchable(10, 10));
  else
    handselBut_->setBackgroundColor(Color_Process::colorWithHexString("#d66c0e"));
  handselBut_->setTitle("赠送");
  handselBut_->setTitleColor(platform::ui::Color::whiteColor());
  handselBut_->setOutletName("handselBut");
  handselBut_->addAction(platform::ui::kControlEventTouchUpInside,
                         weakAction(self, &NewCustomerController::beginToCommitNewCustomerInfo));
  view()->addSubview(handselBut_);

  std::weak_ptr<NewCustomerController> weak = self;
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>(
      [weak](platform::ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hiddenKeyBoard();
      });
  // The tap closes the keyboard and still reaches what lies under it, so one touch on a button
  // both ends editing and presses the button.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

// Needs the view to have loaded, since bookPick_ is made in viewDidLoad.
void NewCustomerController::openBook() {
  hiddenKeyBoard();
  bookPick_->open();
}

// Replaces whatever was typed in both fields. Nothing is sent until the user presses the gift
// button.
void NewCustomerController::personChosen(const kit::BookPerson& person) {
  nameF_->setText(person.name);
  phoneF_->setText(person.mobile);
}

// Works on the whole view, so it need not know which field is being edited.
void NewCustomerController::hiddenKeyBoard() {
  view()->endEditing(true);
}

void NewCustomerController::beginToCommitNewCustomerInfo(platform::ui::Control&) {
  // The number as typed addresses the text; the request names the
  // recipient as every road to a gift checks them.
  const std::string phone = phoneF_->text();
  std::string error;
  // An empty result means the entries were refused: the reason is shown and no request goes out,
  // so the form stays as filled in.
  const auto recipient = kit::giftRecipientOf(nameF_->text(), phone, error);
  if (!recipient) return kit::showAlert(error);
  nlohmann::json body = {
      {"telephone", recipient->mobile}, {"couponId", couponId_}, {"name", recipient->name}};
  // The phone is captured by copy, as the local is gone when the answer comes and the field may
  // have been edited by then. The bare this relies on requests_ belonging to the form and being
  // destroyed before its other members.
  requests_.send(service::codes::kGiveCoupon, std::move(body),
                 {.overlayText = "提交中,请稍候", .fallbackText = "赠险失败!"},
                 [this, phone](const nlohmann::json& result) { given(result, phone); });
}

void NewCustomerController::given(const nlohmann::json& result, const std::string& phone) {
  // The wallet that opened the form counts the gift as its own.
  platform::NotificationCenter::defaultCenter().post(kit::kCouponGivenNotification);
  // Taken once, before the pop below removes this form from the stack. Without a navigation
  // controller no text is offered and nothing is popped, but the notification and the toast still
  // come.
  auto nav = navigationController();
  // The gift's text to the recipient: the composer, or where this device
  // sends no texts, the clipboard and a word that it was not sent.
  if (nav && kit::offerTextMessage(*nav, {phone},
                                   service::textValue(service::member(result, "handselMessage")),
                                   std::weak_ptr<platform::device::MessageComposeDelegate>(
                                       sharedAs<NewCustomerController>()),
                                   false))
    keepAlive_ = sharedAs<NewCustomerController>();  // the form lives while its composer shows
  // The pop may release the last outside reference to the form, and the composer was handed only a
  // weak one. So keepAlive_ has to be set before this line, or the composer's end could find no
  // delegate.
  if (nav) nav->popViewControllerAnimated(true);
  kit::showToast("赠送成功");
}

// The result is not looked at: the composer is closed in the same way whether the text was sent or
// cancelled. The gift itself was already made by then.
void NewCustomerController::messageComposeDidFinish(
    platform::device::MessageComposeViewController& composer,
    platform::device::MessageComposeResult) {
  // Held weakly, so a composer that is already gone when the delay ends is simply skipped.
  std::weak_ptr<platform::ui::ViewController> weak =
      composer.sharedAs<platform::ui::ViewController>();
  // Moving the pointer out ends the form's hold on itself. The local, copied into the delayed
  // task, keeps the form alive through this call and until the task has run; without it the form
  // could be destroyed while still executing here.
  auto self = std::move(keepAlive_);
  platform::RunLoop::main().postAfter(kComposerDismissDelay, [weak, self] {
    if (auto shown = weak.lock()) shown->dismissViewController(true);
  });
}
