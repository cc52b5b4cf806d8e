/*
 * Runs a panel where a date is typed or counted up and down, and gives the answer to the delegate
 * as text. The counting buttons and the typing checks both go through CalendarCounting, which
 * decides what a field may hold; this class moves the texts in and out of the fields. While the
 * panel is in use the session's current input controller is cleared, and report(), the shared end
 * of both answering buttons, puts it back. currentField_ links the text field callbacks: it is set
 * as editing starts and read by the typing check and by endEditing().
 */
#include "kit/calendar_date_picker_view_controller.h"

#include "kit/alerts.h"
#include "kit/calendar_counting.h"
#include "kit/color_process.h"
#include "kit/date_calculate.h"
#include "kit/keyboard_room.h"
#include "kit/weak_action.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/session/shared_instance.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextField;

namespace {

// The panel's layout, in points.
constexpr double kPanelWidth = 300;
constexpr double kPanelHeight = 250;
constexpr double kRowTop = 24;
constexpr double kRowPitch = 50;
constexpr double kRowHeight = 36;
// The rows closed up while keys are up and "确定" would stand under them.
constexpr double kTightRowTop = 14;
// Rows 36 high at this pitch keep 6 points between them.
constexpr double kTightRowPitch = 42;
constexpr double kKeyboardGap = 8;
constexpr double kMoveSeconds = 0.25;

// Empty pieces are kept: "2024-05-" gives three parts, the last one empty, and a text without the
// separator gives one part. The caller therefore checks both the number of parts and that none is
// empty.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::shared_ptr<Button> makeButton(const Rect& frame, const std::string& title,
                                   const Color& background) {
  auto button = std::make_shared<Button>(frame);
  button->setTitle(title);
  button->setTitleColor(Color::whiteColor());
  button->setBackgroundColor(background);
  button->layer().setCornerRadius(5);
  button->titleLabel()->setFont(Font::systemFont(17));
  return button;
}

}  // namespace

void CalendarDatePickerViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  view()->setBackgroundColor(Color::clearColor());
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  setTitle(kTitle);

  const auto today = split(DateCalculate::currentDateString(), '-');

  auto& session = SharedInstance::sharedInstance();
  // Has to be recorded before the next line clears it, since restoreInputController() has no other
  // source for the value.
  recordCurrentController_ = session.currentInputController();
  session.setCurrentInputController(nullptr);

  // Creates the three fields, so it must come before the loop and the prefilled texts below.
  buildPanel();
  for (const auto& field : {yearField_, monthField_, dayField_}) {
    field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    field->setDelegate(sharedAs<CalendarDatePickerViewController>());
  }
  // If today's date does not split into three filled parts, the fields stay empty for the user to
  // fill.
  if (today.size() == 3 && !today[0].empty() && !today[1].empty() && !today[2].empty()) {
    yearField_->setText(today[0]);
    monthField_->setText(today[1]);
    dayField_->setText(today[2]);
  }

  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(sharedAs<CalendarDatePickerViewController>(),
                                   &CalendarDatePickerViewController::hidden));
  view()->addGestureRecognizer(tap);
}

void CalendarDatePickerViewController::buildPanel() {
  baseView_ = std::make_shared<platform::ui::View>(Rect(0, 0, kPanelWidth, kPanelHeight));
  baseView_->setBackgroundColor(Color::whiteColor());
  lightRedView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, kPanelWidth, 4));
  lightRedView_->setBackgroundColor(Color_Process::colorWithHexString("#fbd9c8"));
  baseView_->addSubview(lightRedView_);

  using namespace CalendarCounting;
  yearField_ = addRow(0, "年", kYearAdd, kYearSub);
  monthField_ = addRow(1, "月", kMonthAdd, kMonthSub);
  dayField_ = addRow(2, "日", kDayAdd, kDaySub);

  auto self = sharedAs<CalendarDatePickerViewController>();
  // 24 + 150 + 10 = 184, so buttons 40 high end at 224, inside the panel's 250. fitRows() repeats
  // this sum and must change together with it.
  const double buttonsTop = kRowTop + 3 * kRowPitch + 10;
  confirmBut_ = makeButton(Rect(20, buttonsTop, 120, 40), "确定",
                           Color_Process::colorWithHexString("#d46d19"));
  confirmBut_->addTarget(self, &CalendarDatePickerViewController::dismissButtonPressed,
                         platform::ui::kControlEventTouchUpInside);
  baseView_->addSubview(confirmBut_);
  longValideBut_ = makeButton(Rect(160, buttonsTop, 120, 40), kLongTermText,
                              Color_Process::colorWithHexString("#878b80"));
  longValideBut_->addTarget(self, &CalendarDatePickerViewController::longValideButPressed,
                            platform::ui::kControlEventTouchUpInside);
  longValideBut_->setHidden(true);
  baseView_->addSubview(longValideBut_);
  view()->addSubview(baseView_);
  // Taken last, once every row and button is in the panel, because fitRows() moves only the parts
  // recorded here. The coloured strip is left out and so stays at the top edge.
  for (const auto& part : baseView_->subviews())
    if (part != lightRedView_) restingFrames_.emplace_back(part, part->frame());
}

void CalendarDatePickerViewController::textFieldDidBeginEditing(TextField&) {
  fitRows(true);
}

void CalendarDatePickerViewController::textFieldDidEndEditing(TextField&) {
  fitRows(false);
}

void CalendarDatePickerViewController::fitRows(bool keysUp) {
  // On a short screen the keys would cover "确定": the rows close up so that
  // the fields and the buttons all stand above the keys.
  bool tight = false;
  if (keysUp && kit::keyboardHeight() > 0) {
    // Measured from the resting layout rather than the present frames, so the answer is the same
    // whether or not the rows are already closed up.
    const double restingBottom = kRowTop + 3 * kRowPitch + 10 + 40;
    const double top = baseView_->convertRect(baseView_->bounds(), nullptr).minY();
    tight = kit::liftAboveKeyboard(top + restingBottom, kKeyboardGap, restingBottom) > 0;
  }
  // The animation block works on its own copy and needs nothing from the controller.
  auto frames = restingFrames_;
  platform::ui::View::animate(kMoveSeconds, [frames, tight] {
    for (const auto& [part, resting] : frames) {
      // Each move starts from the resting frame, so repeated calls do not add up, and a call that
      // is not tight restores the original layout.
      Rect frame = resting;
      if (tight) {
        // Recovers the row from the resting top: 24, 74 and 124 give 0, 1 and 2, while the buttons
        // at 184 give 3.2 and fall past the 2.5 limit. Closed up, the rows stand at 14, 56 and 98
        // and the buttons at 146, ending at 186 instead of 224.
        const double row = (resting.y() - kRowTop) / kRowPitch;
        frame.origin.y =
            row < 2.5 ? kTightRowTop + row * kTightRowPitch : kTightRowTop + 3 * kTightRowPitch + 6;
      }
      part->setFrame(frame);
    }
  });
}

// Lays out one row from left to right: minus, field, plus, caption. Both buttons share onBtn(),
// which knows them only by their tags, so each tag must be one that CalendarCounting::count()
// handles. baseView_ must already exist, and the caller keeps the returned field.
std::shared_ptr<TextField> CalendarDatePickerViewController::addRow(int index,
                                                                    const std::string& caption,
                                                                    int addTag, int subTag) {
  const double top = kRowTop + index * kRowPitch;
  const Color orange = Color_Process::colorWithHexString("#d46d19");
  auto self = sharedAs<CalendarDatePickerViewController>();

  auto sub = makeButton(Rect(20, top, 44, kRowHeight), "-", orange);
  sub->setTag(subTag);
  sub->addTarget(self, &CalendarDatePickerViewController::onBtn,
                 platform::ui::kControlEventTouchUpInside);
  baseView_->addSubview(sub);

  auto field = std::make_shared<TextField>(Rect(74, top, 110, kRowHeight));
  field->setBorderStyle(platform::ui::TextBorderStyle::Line);
  field->setTextAlignment(platform::ui::TextAlignment::Center);
  field->setFont(Font::systemFont(18));
  field->setTextColor(Color_Process::colorWithHexString("#282f24"));
  baseView_->addSubview(field);

  auto add = makeButton(Rect(194, top, 44, kRowHeight), "+", orange);
  add->setTag(addTag);
  add->addTarget(self, &CalendarDatePickerViewController::onBtn,
                 platform::ui::kControlEventTouchUpInside);
  baseView_->addSubview(add);

  auto label = std::make_shared<platform::ui::Label>(Rect(248, top, 32, kRowHeight));
  label->setText(caption);
  label->setFont(Font::systemFont(17));
  label->setTextColor(Color_Process::colorWithHexString("#897e72"));
  baseView_->addSubview(label);
  return field;
}

void CalendarDatePickerViewController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  const double width = platform::ui::Screen::main().bounds().width();
  // Centring at half the panel's own height puts its top at 0. On a screen 320 wide the centre is
  // 160 and the left edge 10.
  baseView_->setCenter({width / 2, baseView_->frame().height() / 2});
}

void CalendarDatePickerViewController::onBtn(Control& sender) {
  const auto counted = CalendarCounting::count(static_cast<int>(sender.tag()), yearField_->text(),
                                               monthField_->text(), dayField_->text());
  // No result, as when the year is counted down from 0, leaves the texts as they are.
  if (!counted) return;
  // Only the counted field is written: going from January to February leaves a day of 31 in place
  // until the day itself is changed.
  switch (counted->field) {
    case CalendarCounting::Field::Year:
      yearField_->setText(counted->text);
      break;
    case CalendarCounting::Field::Month:
      monthField_->setText(counted->text);
      break;
    case CalendarCounting::Field::Day:
      dayField_->setText(counted->text);
      break;
  }
}

void CalendarDatePickerViewController::restoreInputController() {
  SharedInstance::sharedInstance().setCurrentInputController(recordCurrentController_);
}

void CalendarDatePickerViewController::report(const std::string& text) {
  // Popping may drop the navigation stack's hold on this controller, so this reference keeps it
  // alive until the method returns.
  auto keep = sharedAs<CalendarDatePickerViewController>();
  // The session is restored before the delegate is called, so the delegate already finds the
  // earlier input controller there. The screen is popped even when the delegate is gone.
  restoreInputController();
  if (auto delegate = delegate_.lock()) delegate->selectCalendarDate(text);
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void CalendarDatePickerViewController::dismissButtonPressed() {
  if (!CalendarCounting::isValid(yearField_->text(), monthField_->text(), dayField_->text())) {
    // After a refused date the panel stays open with its texts, and neither the session nor the
    // delegate is touched.
    kit::showAlert(kInvalidDateText);
    return;
  }
  report(CalendarCounting::resultText(yearField_->text(), monthField_->text(), dayField_->text()));
}

void CalendarDatePickerViewController::longValideButPressed() {
  // Skips the validity check, since the fields play no part in this answer.
  report(kLongTermText);
}

void CalendarDatePickerViewController::endEditing() {
  // currentField_ still names the last field after its editing has ended, hence the isEditing()
  // test.
  if (currentField_ && currentField_->isEditing()) currentField_->resignFirstResponder();
}

void CalendarDatePickerViewController::hidden() {
  endEditing();
}

bool CalendarDatePickerViewController::textFieldShouldBeginEditing(TextField& field) {
  // Set before editing begins, so the typing check below already knows the field when the first
  // character arrives.
  currentField_ = field.sharedAs<TextField>();
  return true;
}

bool CalendarDatePickerViewController::textFieldShouldReturn(TextField&) {
  endEditing();
  return true;
}

bool CalendarDatePickerViewController::shouldChangeCharactersInRange(
    TextField&, platform::ui::TextRange, const std::string& replacement) {
  // Nothing is accepted until a field has begun editing, because the limit is chosen by
  // currentField_ and not by the field passed in.
  if (!currentField_) return false;
  const size_t length = CalendarCounting::textLength(currentField_->text());
  if (currentField_ == yearField_)
    return CalendarCounting::acceptsChange(CalendarCounting::Field::Year, length, replacement);
  // Month and day share the limit of two characters, so Field::Month serves for both.
  if (currentField_ == monthField_ || currentField_ == dayField_)
    return CalendarCounting::acceptsChange(CalendarCounting::Field::Month, length, replacement);
  return false;
}
