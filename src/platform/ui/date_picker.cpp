/*
 * Shows a date or a count-down on picker wheels and turns their movements back into a new value.
 * The nested Wheels object answers the picker view from the date picker's own row, value and title
 * methods, and hands a selected row to turnWheel, which stores the value, moves the wheels to
 * match and sends the event if the value changed. Setters that change what the wheels offer go
 * through rebuild; setting the date or the duration only moves the wheels.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/run_loop.h"
#include "platform/ui/text_layout.h"

namespace platform::ui {

namespace {
constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2100;
}  // namespace

// The wheels' data source and delegate: the picker's own view asks it.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker* owner) : owner_(owner) {}
  void forget() { owner_ = nullptr; }

  int numberOfComponentsInPickerView(PickerView&) override {
    return owner_ ? static_cast<int>(owner_->wheels().size()) : 0;
  }
  int numberOfRowsInComponent(PickerView&, int component) override {
    return owner_ ? owner_->rowCount(owner_->wheels()[component]) : 0;
  }
  std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
    if (!owner_) return std::nullopt;
    return owner_->titleOf(owner_->wheels()[component], row);
  }
  std::optional<double> widthForComponent(PickerView& picker, int component) override {
    if (!owner_) return std::nullopt;
    // Month names want room; the other wheels share what is left.
    const auto wheel = owner_->wheels()[component];
    const double width = picker.bounds().width();
    const size_t count = owner_->wheels().size();
    // The three shares fill the width: 320 points give the month 128 and the day and year 96 each.
    if (count == 3) return wheel == DatePickerWheel::Month ? width * 0.4 : width * 0.3;
    // Date and time: each wheel as wide as its widest title wants, shared
    // out over the picker's width, so that a year is never cut to "202…".
    double wanted = 0, all = 0;
    for (const auto w : owner_->wheels()) {
      const double one = widestTitle(w) + kTitlePadding;
      all += one;
      if (w == wheel) wanted = one;
    }
    // A wheel that wants 100 of 400 points in all gets 80 of a 320-point picker.
    return all > 0 ? width * wanted / all : width / count;
  }
  // Callers must have checked owner_, which is used here without a test. The default year wheel
  // has 200 rows and measures two of them; a minute wheel of 60 rows is still measured in full.
  double widestTitle(DatePickerWheel wheel) const {
    const int rows = owner_->rowCount(wheel);
    double widest = 0;
    for (int row = 0; row < rows; ++row) {
      // A long year wheel: its first and last years tell its width.
      if (rows > 60 && row != 0 && row != rows - 1) continue;
      widest = std::max(
          widest,
          measureText(owner_->titleOf(wheel, row), Font::systemFont(kTitleSize), 0, 1).width);
    }
    return widest;
  }
  static constexpr double kTitleSize = 21;  // the centre row's size
  static constexpr double kTitlePadding = 16;

  void didSelectRow(PickerView&, int row, int component) override {
    if (!owner_) return;
    const auto wheel = owner_->wheels()[component];
    // The row is turned into a value first, because turnWheel works in years, months and minutes,
    // not in rows.
    owner_->turnWheel(wheel, owner_->valueOf(wheel, row));
  }

 private:
  DatePicker* owner_;  // the picker owns this object
};

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, kDefaultHeight}) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame) {
  date_ = std::floor(RunLoop::main().now());
  // Read before the data source is attached, so that a row count asked for at once is already
  // right; the initial pair of zeros would give a single year.
  years_ = readYearRange();
  setBackgroundColor(Color::whiteColor());
  wheels_ = std::make_shared<Wheels>(this);
  picker_ = std::make_shared<PickerView>(bounds());
  picker_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  picker_->setDataSource(wheels_);
  picker_->setDelegate(wheels_);
  addSubview(picker_);
  rebuild();
}

DatePicker::~DatePicker() {
  // Whoever still holds the Wheels object after this gets no components and no titles, instead of
  // a call through a dangling pointer.
  wheels_->forget();
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  rebuild();
}

void DatePicker::setDate(double seconds, bool) {
  date_ = clamp(seconds);
  syncWheels();
}

void DatePicker::setMinimumDate(std::optional<double> seconds) {
  minimumDate_ = seconds;
  rebuild();
}

void DatePicker::setMaximumDate(std::optional<double> seconds) {
  maximumDate_ = seconds;
  rebuild();
}

void DatePicker::setLocale(std::string locale) {
  locale_ = std::move(locale);
  rebuild();
}

void DatePicker::setTimeZone(std::string timeZone) {
  timeZone_ = std::move(timeZone);
  rebuild();
}

void DatePicker::setMinuteInterval(int minutes) {
  // The lower limit keeps rowCount and rowOf from dividing by zero; the upper one leaves at least
  // two rows, 0 and 30.
  minuteInterval_ = std::clamp(minutes, 1, 30);
  rebuild();
}

void DatePicker::setCountDownDuration(double seconds) {
  // The limit is 86,340 seconds, 23:59, the most that the hour and minute wheels can show.
  countDown_ = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
  syncWheels();
}

double DatePicker::clamp(double seconds) const {
  if (minimumDate_) seconds = std::max(seconds, *minimumDate_);
  // A maximum earlier than the minimum is ignored: with a minimum of 100 and a maximum of 50, 80
  // becomes 100.
  if (maximumDate_ && (!minimumDate_ || *maximumDate_ >= *minimumDate_))
    seconds = std::min(seconds, *maximumDate_);
  return seconds;
}

CivilTime DatePicker::civilDate() const {
  return civilTimeFromSeconds(date_, timeZone_);
}

std::vector<DatePickerWheel> DatePicker::wheels() const {
  using W = DatePickerWheel;
  const bool yearFirst = localeWritesYearFirst(locale_);
  const std::vector<W> date = yearFirst ? std::vector<W>{W::Year, W::Month, W::Day}
                                        : std::vector<W>{W::Month, W::Day, W::Year};
  switch (mode_) {
    case DatePickerMode::Date:
      return date;
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer:
      return {W::Hour, W::Minute};
    case DatePickerMode::DateAndTime: {
      auto all = date;
      all.push_back(W::Hour);
      all.push_back(W::Minute);
      return all;
    }
  }
  return date;
}

// The bounds are read in the picker's zone, since an instant near New Year falls in different
// years in different zones. The last year is never before the first, so the wheel keeps at least
// one row: a minimum in 2110 with no maximum gives 2110 alone.
std::pair<int, int> DatePicker::readYearRange() const {
  const int first = minimumDate_ ? civilTimeFromSeconds(*minimumDate_, timeZone_).year : kFirstYear;
  const int last = maximumDate_ ? civilTimeFromSeconds(*maximumDate_, timeZone_).year : kLastYear;
  return {first, std::max(first, last)};
}

int DatePicker::rowCount(DatePickerWheel wheel) const {
  switch (wheel) {
    case DatePickerWheel::Year: {
      const auto [first, last] = yearRange();
      // Both ends count: 1901 to 2100 is 200 rows.
      return last - first + 1;
    }
    case DatePickerWheel::Month:
      return 12;
    case DatePickerWheel::Day:
      // The day wheel has 31 rows in every month; turnWheel brings a day past the month's end
      // back.
      return 31;
    case DatePickerWheel::Hour:
      return 24;
    case DatePickerWheel::Minute:
      // An interval of 15 gives four rows: 0, 15, 30 and 45.
      return 60 / minuteInterval_;
  }
  return 0;
}

int DatePicker::valueOf(DatePickerWheel wheel, int row) const {
  switch (wheel) {
    case DatePickerWheel::Year:
      return yearRange().first + row;
    case DatePickerWheel::Month:
    case DatePickerWheel::Day:
      return row + 1;
    case DatePickerWheel::Hour:
      return row;
    case DatePickerWheel::Minute:
      return row * minuteInterval_;
  }
  return 0;
}

// The inverse of valueOf, except that minutes round down: at an interval of 15, minute 37 selects
// row 2, which shows 30, while the stored date keeps its 37.
int DatePicker::rowOf(DatePickerWheel wheel, int value) const {
  switch (wheel) {
    case DatePickerWheel::Year:
      return value - yearRange().first;
    case DatePickerWheel::Month:
    case DatePickerWheel::Day:
      return value - 1;
    case DatePickerWheel::Hour:
      return value;
    case DatePickerWheel::Minute:
      return value / minuteInterval_;
  }
  return 0;
}

std::string DatePicker::titleOf(DatePickerWheel wheel, int row) const {
  // Searching backwards from position 0 tests the start only, so "zh-Hant" matches; Japanese
  // locales take the same suffixes.
  const bool chinese = locale_.rfind("zh", 0) == 0 || locale_.rfind("ja", 0) == 0;
  const int value = valueOf(wheel, row);
  char buf[16];
  switch (wheel) {
    case DatePickerWheel::Year:
      return std::to_string(value) + (chinese ? "年" : "");
    case DatePickerWheel::Month:
      return monthName(value, locale_);
    case DatePickerWheel::Day:
      return std::to_string(value) + (chinese ? "日" : "");
    case DatePickerWheel::Hour:
      std::snprintf(buf, sizeof buf, "%d", value);
      return buf;
    case DatePickerWheel::Minute:
      std::snprintf(buf, sizeof buf, "%02d", value);
      return buf;
  }
  return {};
}

// The order matters: the date is brought within the bounds and the years are read before the
// wheels reload, and rows are selected only after that, against the new counts. A date moved by
// new bounds sends no event.
void DatePicker::rebuild() {
  date_ = clamp(date_);
  years_ = readYearRange();
  picker_->reloadAllComponents();
  syncWheels();
}

void DatePicker::syncWheels() {
  const CivilTime c = civilDate();
  const auto order = wheels();
  for (size_t i = 0; i < order.size(); ++i) {
    int value = 0;
    switch (order[i]) {
      case DatePickerWheel::Year:
        value = c.year;
        break;
      case DatePickerWheel::Month:
        value = c.month;
        break;
      case DatePickerWheel::Day:
        value = c.day;
        break;
      case DatePickerWheel::Hour:
        // The count-down has its own value, apart from date_: 5,400 seconds select hour 1 and
        // minute 30.
        value =
            mode_ == DatePickerMode::CountDownTimer ? static_cast<int>(countDown_) / 3600 : c.hour;
        break;
      case DatePickerWheel::Minute:
        value = mode_ == DatePickerMode::CountDownTimer ? static_cast<int>(countDown_) % 3600 / 60
                                                        : c.minute;
        break;
    }
    picker_->selectRow(rowOf(order[i], value), static_cast<int>(i));
  }
  setNeedsDisplay();
}

void DatePicker::turnWheel(DatePickerWheel wheel, int value) {
  // Keeps the picker alive through the turn, since a value-changed action may drop its last owner.
  auto keep = sharedAs<DatePicker>();
  if (mode_ == DatePickerMode::CountDownTimer) {
    // Both parts are read before either changes, so turning one wheel keeps the other: 5,400
    // seconds with the hour turned to 3 become 12,600.
    const int hours = static_cast<int>(countDown_) / 3600;
    const int minutes = static_cast<int>(countDown_) % 3600 / 60;
    const double before = countDown_;
    if (wheel == DatePickerWheel::Hour)
      setCountDownDuration(std::clamp(value, 0, 23) * 3600.0 + minutes * 60);
    if (wheel == DatePickerWheel::Minute)
      setCountDownDuration(hours * 3600.0 + std::clamp(value, 0, 59) * 60);
    if (countDown_ != before) sendActionsForControlEvents(kControlEventValueChanged);
    return;
  }
  // Starting from the current date keeps the fields of the wheels that were not turned.
  CivilTime c = civilDate();
  switch (wheel) {
    case DatePickerWheel::Year:
      c.year = value;
      break;
    case DatePickerWheel::Month:
      c.month = std::clamp(value, 1, 12);
      break;
    case DatePickerWheel::Day:
      c.day = std::max(1, value);
      break;
    case DatePickerWheel::Hour:
      c.hour = std::clamp(value, 0, 23);
      break;
    case DatePickerWheel::Minute:
      c.minute = std::clamp(value, 0, 59);
      break;
  }
  // Done after the switch, so it covers a turn of the year or month as well as the day: 29
  // February 2024 turned to 2023 becomes the 28th. It must come before the conversion to seconds.
  c.day = std::min(c.day, daysInMonth(c.year, c.month));
  const double before = date_;
  date_ = clamp(secondsFromCivilTime(c, timeZone_));
  // Needed even when the date stays the same: a day wheel turned from 30 to 31 in April has to go
  // back to 30, and no event follows.
  syncWheels();
  if (date_ != before) sendActionsForControlEvents(kControlEventValueChanged);
}

void DatePicker::layoutSubviews() {
  picker_->setFrame(bounds());
}

std::string DatePicker::displayedText() const {
  return picker_->displayedText();
}

}  // namespace platform::ui
