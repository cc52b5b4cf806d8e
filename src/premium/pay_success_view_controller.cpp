/*
 * Shows the outcome of a payment and, after a failed one, lets the user pay again or switch to
 * batch collection. viewDidLoad builds one of two faces from the values set beforehand. The
 * failure face's buttons go through sendAgain, where requesting_ lets one request run at a time. A
 * switch is sent once, while a repayment that gets no answer is sent again by sendRepay until its
 * outcome is known or the tries run out. Success pops the page and tells the delegate; a refusal
 * keeps the page open.
 */
#include "premium/pay_success_view_controller.h"

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "premium/payment_confirmation.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> addLabel(platform::ui::View& parent, const Rect& frame,
                                              double size, const char* colour,
                                              const std::string& text = "") {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setFont(platform::ui::Font::systemFont(size));
  label->setTextColor(Color_Process::colorWithHexString(colour));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setText(text);
  parent.addSubview(label);
  return label;
}

std::shared_ptr<platform::ui::Button> addButton(platform::ui::View& parent, const Rect& frame,
                                                const std::string& title, bool orange,
                                                const std::string& outlet) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  if (orange) {
    // A missing picture leaves the button without a background, but it still gets its title and is
    // added.
    if (auto picture = platform::ui::Image::named("log_out_btn.png"))
      button->setBackgroundImage(picture->stretchable(10, 10));
    button->setTitleColor(platform::ui::Color::whiteColor());
  } else {
    if (auto picture = platform::ui::Image::named("homePage_whiteBtn.png"))
      button->setBackgroundImage(picture->stretchable(19, 25));
    button->setTitleColor(Color_Process::colorWithHexString("d46d19"));
  }
  button->setTitle(title);
  button->setOutletName(outlet);
  parent.addSubview(button);
  return button;
}

}  // namespace

void PaySuccessViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  setTitle("在线支付");
  // The face is chosen once, here, so isSuccess_, resouceDic_, proVOObj_ and isChangeSuccess_ must
  // be set before the view loads; setting them later does not redraw the page.
  if (isSuccess_)
    buildSuccessFace();
  else
    buildFailureFace();
}

void PaySuccessViewController::buildSuccessFace() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  orderV_ = std::make_shared<platform::ui::View>(Rect(0, 0, W, screen.height()));
  auto mark = std::make_shared<platform::ui::ImageView>(Rect((W - 60) / 2, 30, 60, 60));
  mark->setImage(platform::ui::Image::named("pay_success.png"));
  orderV_->addSubview(mark);
  titleL_ = addLabel(*orderV_, Rect(20, 100, W - 40, 30), 20, "6d9629",
                     isChangeSuccess_ ? "交易成功" : "转批次成功");
  addLabel(*orderV_, Rect(20, 140, 80, 24), 15, "878b80", "投保产品");
  // Without a product, or with one that has no name, the value stays blank beside its caption.
  policyCodeL_ = addLabel(*orderV_, Rect(100, 140, W - 120, 24), 15, "282f24",
                          proVOObj_ ? proVOObj_->productName.value_or("") : "");
  policyCodeL_->setTextAlignment(platform::ui::TextAlignment::Right);
  addLabel(*orderV_, Rect(20, 170, 80, 24), 15, "878b80", "支付金额");
  // The amount in yuan, said as the payment page said it ("3000元").
  const std::string paid = service::textValue(service::member(resouceDic_, "discountPrem"));
  // An empty amount stays empty rather than showing a lone "元".
  moneyL_ = addLabel(*orderV_, Rect(100, 170, W - 120, 24), 15, "d46d19",
                     paid.empty() ? paid : paid + "元");
  moneyL_->setTextAlignment(platform::ui::TextAlignment::Right);
  auto self = sharedAs<PaySuccessViewController>();
  // Two equal buttons with 20 points at each side and between them: on a 320-point screen each is
  // 130 wide, the second running from 170 to 300.
  const double width = (W - 60) / 2;
  backBtn_ = addButton(*orderV_, Rect(20, 220, width, 40), "返回首页", false, "backBtn");
  backBtn_->addTarget(self, &PaySuccessViewController::onBackBtn,
                      platform::ui::kControlEventTouchUpInside);
  managerBtn_ =
      addButton(*orderV_, Rect(40 + width, 220, width, 40), "投保管理", true, "managerBtn");
  managerBtn_->addTarget(self, &PaySuccessViewController::onManagerBtn,
                         platform::ui::kControlEventTouchUpInside);
  view()->addSubview(orderV_);
  // No way back from a payment that went through but the button.
  navigationItem()->setLeftBarButtonItem(
      UIBarButtonItemCreate::BarButtonItemWithImage(nullptr, nullptr, {0, 0}, 3, nullptr));
}

void PaySuccessViewController::buildFailureFace() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  viewS_ = std::make_shared<platform::ui::View>(Rect(0, 0, W, screen.height()));
  auto mark = std::make_shared<platform::ui::ImageView>(Rect((W - 60) / 2, 30, 60, 60));
  mark->setImage(platform::ui::Image::named("pay_failure.png"));
  viewS_->addSubview(mark);
  addLabel(*viewS_, Rect(20, 100, W - 40, 30), 20, "e4572e", "支付失败");
  // Kept as a member because later refusals and the unknown outcome are written into it. It exists
  // only on the failure face, so repayRefused and outcomeUnknown must not run on the success face.
  reasonL_ = std::make_shared<DPLabel>(Rect(20, 140, W - 40, 60));
  reasonL_->setVerticalAlignment(0);
  reasonL_->setNumberOfLines(0);
  reasonL_->setFont(platform::ui::Font::systemFont(15));
  reasonL_->setTextColor(Color_Process::colorWithHexString("777d6f"));
  reasonL_->setTextAlignment(platform::ui::TextAlignment::Center);
  reasonL_->setText(service::textValue(service::member(resouceDic_, "message")));
  reasonL_->setOutletName("reasonL");
  viewS_->addSubview(reasonL_);
  auto self = sharedAs<PaySuccessViewController>();
  const double width = (W - 60) / 2;
  repayBtn_ = addButton(*viewS_, Rect(20, 220, width, 40), "重新支付", true, "repayBtn");
  repayBtn_->addTarget(self, &PaySuccessViewController::onRepayBtn,
                       platform::ui::kControlEventTouchUpInside);
  changeBtn_ = addButton(*viewS_, Rect(40 + width, 220, width, 40), "转为批次", false, "changeBtn");
  changeBtn_->addTarget(self, &PaySuccessViewController::onChangeBtn,
                        platform::ui::kControlEventTouchUpInside);
  view()->addSubview(viewS_);
}

void PaySuccessViewController::onBackBtn() {
  if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
}

void PaySuccessViewController::onManagerBtn() {
  auto stack = navigationController();
  // front() below needs a stack that is not empty.
  if (!stack || stack->viewControllers().empty()) return;
  std::string error;
  auto management =
      kit::makeScreen("InsuranceManagementViewController", nlohmann::json::object(), error);
  // When the screen cannot be made, the reason is logged and the page stays as it is.
  if (!management) return platform::log("application management", error);
  // The whole stack is replaced in one step, so a stack of root, form and this page becomes root
  // and management, and going back from management leads to the root, not to a finished payment.
  stack->setViewControllers({stack->viewControllers().front(), management}, true);
}

void PaySuccessViewController::sendAgain(const char* code, bool repay) {
  // One tap, one request: the overlay may be hidden by another's ending.
  if (requesting_) return;
  // The repayment sets requesting_ itself in sendRepay, since its confirmations enter there
  // directly and not through the check above.
  if (repay) return sendRepay(0);
  requesting_ = true;
  // The policy id is passed on as the JSON value it came as, so a number stays a number.
  nlohmann::json body = {{"policyId", service::member(resouceDic_, "policyId")}};
  requests_.send(
      code, std::move(body), {.overlayText = "正在获取请稍候"},
      {.success = [this, repay](
                      const nlohmann::json& answer) { repay ? repaid(answer) : switched(answer); },
       .refusal =
           [this, repay](const nlohmann::json& text) {
             repay ? repayRefused(text) : switchRefused(text);
           },
       .ending = [this] { requestEnded(); }});
}

// A repayment whose answer was lost is confirmed as the first payment is:
// the same repayment is sent again, a refusal as already paid means it went
// through, and any other refusal of it, or no answer after the last
// question, has the page say the outcome is not known, never that it failed.
void PaySuccessViewController::sendRepay(int confirmation) {
  // Set on every round, as a confirmation comes from the timer and not from a tap.
  requesting_ = true;
  // Copied into the callbacks, so that an answer made up for an already paid policy names the
  // policy this request was sent for.
  const nlohmann::json policyId = service::member(resouceDic_, "policyId");
  requests_.send(
      service::codes::kRepay, {{"policyId", policyId}},
      {.overlayText = confirmation == 0 ? "正在获取请稍候" : payment_confirmation::kConfirmingText,
       .quietFailure = true},
      {.success = [this](const nlohmann::json& answer) { repaid(answer); },
       .refusal =
           [this, policyId, confirmation](const nlohmann::json& text) {
             // A refusal of the first sending is a plain answer: this repayment did not go
             // through, and the server's reason can be shown.
             if (confirmation == 0) return repayRefused(text);
             // Here an earlier sending was lost, so "already paid" counts as success. The server
             // sent no success answer, so the delegate gets one holding only the policy id.
             if (payment_confirmation::saysAlreadyPaid(text))
               return repaid({{"policyId", policyId}});
             outcomeUnknown();
           },
       .failure =
           [this, confirmation] {
             // Rounds 0, 1 and 2 each schedule another on failure and round 3 gives up, so with
             // kTimes at 3 the repayment is sent at most four times, with kDelay seconds before
             // each repeat.
             if (confirmation >= payment_confirmation::kTimes) return outcomeUnknown();
             // Held until the question is sent: no second repayment nor a
             // switch to batch meanwhile.
             confirming_ = true;
             requests_.after(payment_confirmation::kDelay,
                             [this, confirmation] { sendRepay(confirmation + 1); });
           },
       .ending = [this] { requesting_ = std::exchange(confirming_, false); }});
}

// The text goes both into the page and into an alert, so it can still be read once the alert is
// closed. Clearing confirming_ lets the ending free the buttons.
void PaySuccessViewController::outcomeUnknown() {
  confirming_ = false;
  reasonL_->setText(payment_confirmation::kOutcomeUnknownText);
  kit::showAlert(payment_confirmation::kOutcomeUnknownText);
}

void PaySuccessViewController::onRepayBtn() {
  sendAgain(service::codes::kRepay, true);
}

void PaySuccessViewController::onChangeBtn() {
  sendAgain(service::codes::kSwitchToBatch, false);
}

void PaySuccessViewController::repaid(const nlohmann::json& answer) {
  // Popping may drop the last other reference to this page while its own method is still running;
  // keep holds it until the end.
  auto keep = sharedAs<PaySuccessViewController>();
  // Locked before the pop, so a delegate that is alive now is still there to be told afterwards;
  // without one the page just closes.
  auto delegate = delegate_.lock();
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
  if (delegate) delegate->onRepaySuccessWithDic(answer, true);
}

void PaySuccessViewController::switched(const nlohmann::json& answer) {
  auto keep = sharedAs<PaySuccessViewController>();
  // The same order as in repaid: hold the page and the delegate, pop, then tell, here with false
  // for a switch to batch.
  auto delegate = delegate_.lock();
  if (auto stack = navigationController()) stack->popViewControllerAnimated(false);
  if (delegate) delegate->onRepaySuccessWithDic(answer, false);
}

void PaySuccessViewController::repayRefused(const nlohmann::json& text) {
  const std::string reason = service::textValue(text);
  // With no text from the server, only the alert appears and the earlier reason stays on the page.
  if (reason.empty()) return kit::showAlert("重新支付失败!");
  reasonL_->setText(reason);
}

void PaySuccessViewController::switchRefused(const nlohmann::json& text) {
  // The reason on the page is left alone, as it still explains the failed payment, not the refused
  // switch.
  kit::showAlertOr(service::textValue(text), "转为批次失败!");
}
