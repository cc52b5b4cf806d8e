/*
 * Runs the card on which a return visit is booked. loadViewFormNib builds the controls,
 * initlizeControls adds the look and the overlay, and show lays both on the key window and slides
 * in a date picker. The picker writes the chosen minute into dateL_, and that label is the single
 * source of the time: it is checked against the working hours and sent as it reads. A booking that
 * succeeds closes the card after an alert; one that does not leaves it open for another try.
 */
#include "policy/yu_yue_hui_fang_view.h"

#include <cctype>
#include <cstdio>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_support.h"
#include "policy/inquiry_views.h"
#include "policy/visit_popup.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// A moment as "yyyy-MM-dd HH:mm" in the device's zone.
std::string minuteText(double seconds) {
  const auto t = platform::civilTimeFromSeconds(seconds, "");
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

}  // namespace

// Only the one name is known; another gives null. buildCard runs after make_shared because it
// needs a shared pointer to the card for the button targets.
std::shared_ptr<YuYueHuiFangView> YuYueHuiFangView::loadViewFormNib(const std::string& name) {
  if (name != "YuYueHuiFangView") return nullptr;
  auto card = std::make_shared<YuYueHuiFangView>(Rect(0, 0, kWidth, kHeight));
  card->buildCard();
  return card;
}

// Compares the time as the number HHMM, both ends included: "2030-05-06 09:30" gives 930 and
// passes, 12:31 gives 1231 and falls into the midday break. Only the time of day counts, not the
// date. A text without a blank gives 0 and is refused. Seconds must not be there: "09:30:15" would
// read as 93015.
bool YuYueHuiFangView::isWithinWorkingHours(const std::string& dateText) {
  const auto blank = dateText.find(' ');
  const std::string time = blank == std::string::npos ? std::string() : dateText.substr(blank + 1);
  // The leading digits once the colon is gone, as a whole number.
  int t = 0;
  for (char c : time) {
    if (c == ':') continue;
    // The limit is tested before the next digit is added, so a long run of digits stops at seven
    // places at most and cannot overflow the int.
    if (!std::isdigit(static_cast<unsigned char>(c)) || t > 100000) break;
    t = t * 10 + (c - '0');
  }
  return (t >= 900 && t <= 1230) || (t >= 1330 && t <= 2030);
}

// The interface file: the title and its orange rule, the policy, the holder
// and the chosen time in a framed box, the working hours, and the two
// buttons.
void YuYueHuiFangView::buildCard() {
  using inquiry::addLabel;
  // The tags given here are how initlizeControls finds the views again: 1 the title, 11 to 13 the
  // captions, 21 the hours, 31 the rule, 41 the frame and 51 the confirm button. Change a tag in
  // both places.
  setBackgroundColor(platform::ui::Color::whiteColor());
  addLabel(*this, Rect(0, 0, kWidth, 40),
           {"预约回访", 1, "", "", 17, platform::ui::TextAlignment::Center});
  inquiry::addRule(*this, Rect(0, 40, kWidth, 1), 31);
  addLabel(*this, Rect(15, 46, 75, 26), {"保单号:", 11});
  numberL_ = addLabel(*this, Rect(90, 46, kWidth - 105, 26), {"", 0, "", "numberL"});
  addLabel(*this, Rect(15, 72, 75, 26), {"投保人:", 12});
  nameL_ = addLabel(*this, Rect(90, 72, kWidth - 105, 26), {"", 0, "", "nameL"});
  addLabel(*this, Rect(15, 102, 75, 32), {"预约时间:", 13});
  // The frame goes in before the time label, so the text lies over it; the label starts 8 points
  // inside, at 96 against 88.
  inquiry::addImage(*this, Rect(88, 102, kWidth - 103, 32), 41);
  dateL_ = addLabel(*this, Rect(96, 102, kWidth - 115, 32), {"", 0, "", "dateL"});
  // This text repeats the limits in isWithinWorkingHours; change the two together.
  addLabel(*this, Rect(15, 138, kWidth - 30, 22),
           {"回访时间: 09:00-12:30, 13:30-20:30", 21, "", "", 12});
  auto back = inquiry::addButton(*this, Rect(15, 166, 115, 36), 0, "取 消", "backBtn");
  back->setTitleColor(Color_Process::colorWithHexString("777d6f"));
  back->layer().setBorderColor(Color_Process::colorWithHexString("cccccc"));
  back->layer().setBorderWidth(1);
  back->layer().setCornerRadius(5);
  // Mirrors the back button: both are 115 wide and 15 points from their side of the card.
  auto confirm =
      inquiry::addButton(*this, Rect(kWidth - 130, 166, 115, 36), 51, "确定预约", "yuYueBtn");
  confirm->setTitleColor(platform::ui::Color::whiteColor());
  // Kept so that netWork can disable the button while a booking is out.
  yuYueBtn_ = confirm;
  for (const auto& label : {numberL_, nameL_, dateL_})
    label->setTextColor(Color_Process::colorWithHexString("282f24"));
  auto self = sharedAs<YuYueHuiFangView>();
  back->addTarget(self, &YuYueHuiFangView::onBackBtn, platform::ui::kControlEventTouchUpInside);
  confirm->addTarget(self, &YuYueHuiFangView::onBtn, platform::ui::kControlEventTouchUpInside);
}

// Call it once the card is built and before show: it makes the overlay that show requires, and it
// writes to dateL_ without checking for it.
void YuYueHuiFangView::initlizeControls() {
  visit_popup::roundCard(*this);
  overlayView_ = visit_popup::makeOverlay();
  inquiry::tintLabels(*this, 1, 1, "d46d19");
  inquiry::tintLabels(*this, 11, 13, "777d6f");
  inquiry::tintLabels(*this, 21, 21, "d46d19");
  inquiry::paintViews(*this, 31, 31, "d46d19");
  if (auto frame = std::dynamic_pointer_cast<platform::ui::ImageView>(viewWithTag(41)))
    frame->setImage(inquiry::stretchable(" 客户服务_输入框", 17, 19));
  if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(viewWithTag(51))) {
    button->setBackgroundImage(inquiry::stretchable("客户服务_按钮", 21, 23));
    button->setBackgroundImage(inquiry::stretchable("客户服务_按钮press", 21, 23),
                               platform::ui::kControlStateHighlighted);
  }
  // The time shown until the picker is first moved, so a tap on confirm before that uses this
  // text.
  dateL_->setText(SharedInstance::now());
}

// The number is kept beside the label because the request sends number_, not the label's text.
// Before the controls exist only the member is set. setName works the same way.
void YuYueHuiFangView::setNumber(std::string number) {
  number_ = std::move(number);
  if (numberL_) numberL_->setText(number_);
}

void YuYueHuiFangView::setName(std::string name) {
  name_ = std::move(name);
  if (nameL_) nameL_->setText(name_);
}

void YuYueHuiFangView::show() {
  auto self = sharedAs<YuYueHuiFangView>();
  // Without an overlay or a key window nothing is shown or animated. After this line the key
  // window is known to exist, so it can be used unchecked.
  if (!overlayView_ || !visit_popup::layOnKeyWindow(overlayView_, self)) return;
  const auto window = platform::ui::Application::shared().keyWindow()->bounds();
  const bool tall = platform::ui::Screen::main().bounds().height() == 568;
  // The card is lifted above the middle to leave room for the picker. In a 320 x 568 window on a
  // screen of that height its centre is (160, 284 - 40 = 244); at 320 x 480 it is (160, 240 - 80 =
  // 160).
  setCenter({window.width() / 2, window.height() / 2 - (tall ? 40 : 80)});
  fadeIn();
}

// Adds the picker to the shared animation, so card and panel come in together.
void YuYueHuiFangView::fadeIn() {
  visit_popup::fadeIn(sharedAs<YuYueHuiFangView>());
  onDelay();
}

// The picker panel: just below the screen, sliding up over the dimming.
void YuYueHuiFangView::onDelay() {
  // The overlay covers the main screen's bounds, so a panel placed at y = h inside it starts just
  // out of sight.
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  const double h = screen.height();
  auto panel = std::make_shared<platform::ui::View>(Rect(0, h, w, kPanelHeight));
  panel->setBackgroundColor(platform::ui::Color{1, 1, 1, 0.8});
  panel->setOutletName("pickerPanel");
  datePicker_ = std::make_shared<platform::ui::DatePicker>(Rect(0, 0, w, kPanelHeight));
  datePicker_->setDatePickerMode(platform::ui::DatePickerMode::DateAndTime);
  datePicker_->setLocale("zh_CN");
  const double now = platform::RunLoop::main().now();
  // Past moments cannot be picked; the lower limit is fixed when the panel is built and does not
  // move on while the pop-up stays open.
  datePicker_->setMinimumDate(now);
  datePicker_->setMaximumDate(
      platform::secondsFromCivilTime({.year = 2099, .month = 12, .day = 31}, ""));
  datePicker_->setDate(now);
  datePicker_->addTarget(sharedAs<YuYueHuiFangView>(), &YuYueHuiFangView::dateChanged,
                         platform::ui::kControlEventValueChanged);
  panel->addSubview(datePicker_);
  // As a child of the overlay the panel lies over the dimming and leaves the window with it;
  // fadeOut needs no step of its own for the panel.
  overlayView_->addSubview(panel);
  platform::ui::View::animate(
      kPanelSlide, [panel, w, h] { panel->setFrame(Rect(0, h - kPanelHeight, w, kPanelHeight)); });
}

void YuYueHuiFangView::dateChanged(platform::ui::Control&) {
  // Written to the minute, in the form that both the hours check and the request take from the
  // label.
  dateL_->setText(minuteText(datePicker_->date()));
}

void YuYueHuiFangView::onBackBtn(platform::ui::Control&) {
  fadeOut();
}

void YuYueHuiFangView::onBtn(platform::ui::Control&) {
  // One booking at a time: a tap while one is out (or once it is taken) books nothing.
  if (booking_) return;
  // Checked before netWork so that a refused time leaves booking_ false and the button usable.
  if (!isWithinWorkingHours(dateL_->text())) return kit::showAlert(kOutsideHours);
  netWork();
}

void YuYueHuiFangView::netWork() {
  // A refusal shows the server's text (the kit's alert), a failure says why
  // in an alert, and the pop-up stays open either way. The button waits
  // until the answer has come.
  booking_ = true;
  if (yuYueBtn_) yuYueBtn_->setEnabled(false);
  // Shared by the two callbacks below: success records whether the booking was taken, and ending
  // reads it to decide if the button comes back. This relies on success running before ending.
  auto taken = std::make_shared<bool>(false);
  requests_.send(service::codes::kBookReturnVisit,
                 {{"policyCode", number_}, {"customerName", name_}, {"answerTime", dateL_->text()}},
                 inquiry::requestOptions(),
                 {.success =
                      [this, taken](const nlohmann::json& result) {
                        *taken = policy_binding::codeIs200(result);
                        // Also called for an answer whose code is not 200, which booked reports as
                        // failed.
                        booked(result);
                      },
                  .ending =
                      [this, taken] {
                        // booking_ stays true and the button disabled, so the same visit cannot be
                        // booked twice while the success alert is up.
                        if (*taken) return;  // the pop-up goes with the success alert
                        booking_ = false;
                        if (yuYueBtn_) yuYueBtn_->setEnabled(true);
                      }});
}

// Only code 200 closes the pop-up. The closure owns a shared pointer to the card, so the card
// still exists when the alert is pressed.
void YuYueHuiFangView::booked(const nlohmann::json& result) {
  if (!policy_binding::codeIs200(result)) return kit::showAlert("预约失败");
  // The alert holds the pop-up until it is pressed, then the pop-up goes.
  kit::showAlertThen("预约成功", [self = sharedAs<YuYueHuiFangView>()] { self->fadeOut(); });
}

// The common way out for the back button and for a finished booking.
void YuYueHuiFangView::fadeOut() {
  visit_popup::fadeOut(sharedAs<YuYueHuiFangView>(), overlayView_);
}
