/*
 * Builds the month query pop-up and runs it from typing or picking to commit. Typed edits pass
 * acceptsMonthEdit and the finished text passes examineTheDateString before the delegate is told.
 * The distance raised for the keyboard is shared by the whole process; showing adds to it and
 * hiding takes it back, so the pop-up returns to its place. The month wheel hangs in the app's
 * window and not in the pop-up, so it has to be removed separately on closing.
 */
#include "manage/commission_poll_view.h"

#include <algorithm>
#include <cstdio>

#include "kit/alerts.h"
#include "kit/app_host.h"
#include "kit/app_user_settings.h"
#include "kit/color_process.h"
#include "kit/date_calculate.h"
#include "kit/keyboard_room.h"
#include "manage/commission_month_entry.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

using platform::ui::Rect;

// How far a pop-up stands raised for the keyboard (0: not raised).
double raisedForKeyboard = 0;

constexpr int kNoExtraKey = 7;

void wrongInput() {
  kit::showAlert("请正确输入");
}

}  // namespace

// Building is a second step because build() asks for a shared pointer to the view itself, which
// does not exist while the constructor runs.
std::shared_ptr<CommissionPollView> CommissionPollView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<CommissionPollView>(frame);
  view->build();
  return view;
}

// Cleans up what outlives the view: the observers registered under its address, the wheel held by
// the window, and the raised distance, which would make the next pop-up start out as already
// raised.
CommissionPollView::~CommissionPollView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (monthPicker_) monthPicker_->removeFromSuperview();
  raisedForKeyboard = 0;
}

bool CommissionPollView::raised() {
  return raisedForKeyboard > 0;
}

void CommissionPollView::build() {
  const double w = frame().width(), h = frame().height();
  auto self = sharedAs<CommissionPollView>();
  setBackgroundColor(platform::ui::Color::whiteColor());
  layer().setCornerRadius(8);

  auto background = std::make_shared<platform::ui::ImageView>(Rect(0, 0, w, h));
  // The line is drawn at a quarter of the picture's height; the title and the close button are
  // centred at h / 8, midway in the strip above it.
  background->setImage(customerLineBgSize({w * 2, h * 2}));
  background->layer().setCornerRadius(8);
  background->setClipsToBounds(true);
  addSubview(background);

  auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, 200, 40));
  title->setCenter({w / 2, h / 8});
  title->setText("佣金查询");
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setFont(platform::ui::Font::systemFont(14));
  title->setTextColor(Color_Process::colorWithHexString("#d46d19"));
  title->setBackgroundColor(platform::ui::Color::clearColor());
  addSubview(title);

  closeButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 20, 20));
  closeButton_->setCenter({w - 10, h / 8});
  closeButton_->setImage(platform::ui::Image::named("close.png"));
  closeButton_->setRestorationIdentifier("closeButton");
  closeButton_->addTarget(self, &CommissionPollView::hiddenSelf,
                          platform::ui::kControlEventTouchUpInside);
  addSubview(closeButton_);

  auto caption = std::make_shared<platform::ui::Label>(Rect(0, 0, 60, 35));
  caption->setCenter({40, h / 2});
  caption->setText("佣金年月");
  caption->setTextAlignment(platform::ui::TextAlignment::Center);
  caption->setFont(platform::ui::Font::systemFont(14));
  caption->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  addSubview(caption);

  dateField_ = std::make_shared<platform::ui::TextField>(Rect(0, 0, 100, 35));
  dateField_->setCenter({w / 2, h / 2});
  dateField_->setTextAlignment(platform::ui::TextAlignment::Center);
  if (auto picture = platform::ui::Image::named(" 客户服务_输入框.png"))
    dateField_->setBackground(picture->stretchable(20, 20));
  dateField_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  dateField_->setFont(platform::ui::Font::systemFont(13));
  dateField_->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  dateField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  dateField_->setRestorationIdentifier("dateField");

  calendarButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 30, 30));
  calendarButton_->setImage(platform::ui::Image::named("日历.png"));
  calendarButton_->setImageEdgeInsets({6, 0, 6, 13});
  calendarButton_->setRestorationIdentifier("calendarButton");
  calendarButton_->addTarget(self, &CommissionPollView::readyToShowCalendar,
                             platform::ui::kControlEventTouchUpInside);
  // As the field's right view the button is placed by the field, so it gets no centre and is not
  // added as a subview here.
  dateField_->setRightView(calendarButton_);
  dateField_->setRightViewMode(platform::ui::TextFieldViewMode::Always);

  // Paired with the removal in hiddenSelf.
  AppUserSettings::REGISTERKEYBOARDEVENT();
  AppUserSettings::SetCurrentActivityField(dateField_, kNoExtraKey);
  const std::string today = DateCalculate::currentDateString();
  // Keeps the first seven characters, "2024-05" of "2024-05-17". A shorter text leaves the field
  // empty.
  if (today.size() >= 7) dateField_->setText(today.substr(0, 7));
  addSubview(dateField_);

  commitButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, w - 20, 30));
  commitButton_->setCenter({w / 2, h - 25});
  commitButton_->setTitle("提 交");
  commitButton_->setTitleColor(platform::ui::Color::whiteColor());
  commitButton_->titleLabel()->setFont(platform::ui::Font::systemFont(12));
  if (auto picture = platform::ui::Image::named("客户服务_按钮.png"))
    commitButton_->setBackgroundImage(picture->stretchable(20, 20));
  commitButton_->setRestorationIdentifier("commitButton");
  commitButton_->addTarget(self, &CommissionPollView::beginToCommit,
                           platform::ui::kControlEventTouchUpInside);
  addSubview(commitButton_);
  // Comes last because the handlers measure from commitButton_, which has to exist and be in place
  // by then.
  observeKeyboard();
}

// The handlers hold the pop-up weakly: a strong hold in the notification center would keep it
// alive, and its destructor, which removes the observers, would not run. Both are registered under
// this, so a single removeObserver call drops them together.
void CommissionPollView::observeKeyboard() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<CommissionPollView> weak = sharedAs<CommissionPollView>();
  center.addObserver(this, platform::ui::kKeyboardWillShowNotification,
                     [weak](const platform::Notification&) {
                       if (auto s = weak.lock()) s->keyboardToShow();
                     });
  center.addObserver(this, platform::ui::kKeyboardWillHideNotification,
                     [weak](const platform::Notification&) {
                       if (auto s = weak.lock()) s->keyboardToHidden();
                     });
}

platform::ui::ImagePtr CommissionPollView::customerLineBgSize(platform::ui::Size size) {
  return platform::ui::Image::draw(size, 1, [size](platform::ui::GraphicsContext& context) {
    context.fillRect(Rect({0, 0}, size), platform::ui::Color::whiteColor());
    context.strokeLine({0, size.height / 4}, {size.width, size.height / 4},
                       Color_Process::colorWithHexString("#d46d19"), 2);
  });
}

// On a 568-point screen this is 568 - 216 - 8 = 344; on a 480-point one it is 480 - 216 - 8 + 60 =
// 316.
double CommissionPollView::highestBottomClearOfThePicker() {
  constexpr double kGap = 8;
  const double height = platform::ui::Screen::main().bounds().height();
  return height - kPickerRise - kGap + (height == 480 ? kKeyboardRaise : 0);
}

// Gives the whole distance from the resting place, not the step still to go; keyboardToShow takes
// off what is already done.
double CommissionPollView::keyboardOffset() const {
  // "提 交" stands above the keys and the hide button on their top edge.
  const double keys = kit::keyboardHeight();
  if (keys <= 0 || !commitButton_) return 0;
  const double keysTop =
      platform::ui::Screen::main().bounds().height() - keys - AppUserSettings::topButtonHeight();
  // Adding the raised distance turns the button's present bottom back into its resting one. With a
  // resting bottom of 400 and the keys' top at 380 the result is 400 + 8 - 380 = 28; once raised
  // by 28 the button ends at 372, and 372 + 28 gives 28 again.
  const double bottom =
      commitButton_->convertRect(commitButton_->bounds(), nullptr).maxY() + raisedForKeyboard;
  return std::max(0.0, bottom + kKeyboardGap - keysTop);
}

void CommissionPollView::keyboardToShow() {
  // Only the difference is moved, so repeated notices do not add up: raised by 28 with 40 needed,
  // the pop-up goes up 12 more, and a second notice for 40 changes nothing. A smaller need does
  // not lower it; that is left to keyboardToHidden.
  const double by = keyboardOffset() - raisedForKeyboard;
  if (by <= 0) return;
  raisedForKeyboard += by;
  platform::ui::View::animate(0.5, [this, by] {
    const auto c = center();
    setCenter({c.x, c.y - by});
  });
}

void CommissionPollView::keyboardToHidden() {
  // With the wheel in the window the keyboard has only made way for it, so the pop-up stays where
  // it is.
  if (monthPicker_ && monthPicker_->window()) return;
  // Lowered only when raised: a pop-up never sinks below its place.
  const double by = raisedForKeyboard;
  if (by <= 0) return;
  raisedForKeyboard = 0;
  platform::ui::View::animate(0.5, [this, by] {
    const auto c = center();
    setCenter({c.x, c.y + by});
  });
}

// Returns true in both cases, so the gesture counts as handled and is not offered further up.
bool CommissionPollView::accessibilityPerformEscape() {
  if (dateField_ && dateField_->isFirstResponder())
    dateField_->resignFirstResponder();
  else
    hiddenSelf();
  return true;
}

// Takes away the container, and with it the pop-up, then the wheel. Closing is final: the
// observers are added only while building, so a pop-up put back on screen would no longer follow
// the keyboard.
void CommissionPollView::hiddenSelf() {
  if (auto holder = superview()) {
    holder->removeFromSuperview();
    if (monthPicker_) monthPicker_->removeFromSuperview();
  }
  raisedForKeyboard = 0;
  AppUserSettings::removeREGISTERKEYBOARDEVENT();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool CommissionPollView::textFieldShouldBeginEditing(platform::ui::TextField&) {
  AppUserSettings::SetCurrentActivityField(dateField_, kNoExtraKey);
  return true;
}

// A refused edit shows the alert and leaves the field's text as it was.
bool CommissionPollView::shouldChangeCharactersInRange(platform::ui::TextField& field,
                                                       platform::ui::TextRange,
                                                       const std::string& replacement) {
  if (acceptsMonthEdit(field.text(), replacement)) return true;
  wrongInput();
  return false;
}

// A text that fails the check brings the alert and keeps the pop-up open for correction. It also
// stays open when the delegate is gone.
void CommissionPollView::beginToCommit(platform::ui::Control&) {
  if (!examineTheDateString(dateField_->text())) return wrongInput();
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // Told before closing, so the delegate can still read the month from a pop-up that is on screen.
  delegate->commitButDidPressed(*commitButton_);
  hiddenSelf();
}

// The wheel is made at the first call and kept for later ones. Each call sets it to the present
// month, whatever the field holds; the field changes only when the wheel reports a date.
void CommissionPollView::readyToShowCalendar(platform::ui::Control&) {
  const auto screen = platform::ui::Screen::main().bounds();
  const double x = (screen.width() - kPickerWidth) / 2;
  // The wheel starts just below the screen's bottom edge, centred across (x is 35 on a 320-point
  // screen), so that the animation slides it up into sight.
  if (!monthPicker_)
    monthPicker_ = std::make_shared<platform::ui::MonthYearPicker>(
        Rect(x, screen.height(), kPickerWidth, kPickerHeight));
  monthPicker_->setMinimumYear(1950);
  monthPicker_->setMaximumYear(2050);
  monthPicker_->setDate(platform::RunLoop::main().now());
  monthPicker_->setBackgroundColor(platform::ui::Color::whiteColor());
  monthPicker_->layer().setCornerRadius(8);
  monthPicker_->setAlpha(0.8);
  monthPicker_->setDelegate(
      std::weak_ptr<platform::ui::MonthYearPickerDelegate>(sharedAs<CommissionPollView>()));
  if (auto host = kit::appHost(); host && host->window()) {
    host->window()->addSubview(monthPicker_);
    host->window()->bringSubviewToFront(monthPicker_);
  }
  // Must follow the adding of the wheel: keyboardToHidden looks for it in the window and would
  // otherwise lower the pop-up as the keys go.
  if (dateField_->isEditing()) dateField_->resignFirstResponder();
  const bool small = screen.height() <= 480;
  platform::ui::View::animate(kPickerSlide, [this, x, screen, small] {
    // On a 568-point screen the wheel comes to stand from 352 to 532, leaving 216 - 180 = 36
    // points free below it.
    monthPicker_->setFrame(Rect(x, screen.height() - kPickerRise, kPickerWidth, kPickerHeight));
    if (small) keyboardToShow();
  });
}

// The padding gives the two-digit month that examineTheDateString asks for: year 2024 and month 5
// become "2024-05".
void CommissionPollView::monthPickerDidChangeDate(platform::ui::MonthYearPicker& picker) {
  // The calendar year: a week-based year would be wrong around New Year.
  const auto civil = picker.civilDate();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", civil.year, civil.month);
  dateField_->setText(text);
}
