/*
 * Shows a year wheel and a month wheel over one stored date in seconds, from which the wheel rows
 * are derived. Setting the date, changing the year limits and turning a wheel all end in
 * setCivil(), which trims the day, stores the date and lines the wheels up again. Only turned()
 * tells the delegate, so changes made by the program stay silent.
 */
#include "platform/ui/month_year_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/run_loop.h"

namespace platform::ui {

// The wheels' data source and delegate: the picker's own view asks it.
class MonthYearPicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(MonthYearPicker* owner) : owner_(owner) {}
  void forget() { owner_ = nullptr; }

  int numberOfComponentsInPickerView(PickerView&) override { return owner_ ? 2 : 0; }
  int numberOfRowsInComponent(PickerView&, int component) override {
    if (!owner_) return 0;
    // Both limits are included: 1970 to 2030 makes 61 rows.
    return component == kYearWheel ? owner_->maximumYear_ - owner_->minimumYear_ + 1 : 12;
  }
  std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
    if (!owner_) return std::nullopt;
    if (component == kYearWheel) return std::to_string(owner_->minimumYear_ + row);
    char text[16];
    std::snprintf(text, sizeof text, "%02d", row + 1);
    return std::string(text);
  }
  void didSelectRow(PickerView&, int row, int component) override {
    if (owner_) owner_->turned(component, row);
  }

 private:
  MonthYearPicker* owner_;  // the picker owns this object
};

MonthYearPicker::MonthYearPicker() : MonthYearPicker(Rect{0, 0, 250, kDefaultHeight}) {}

MonthYearPicker::MonthYearPicker(const Rect& frame) : View(frame) {
  date_ = std::floor(RunLoop::main().now());
  setBackgroundColor(Color::whiteColor());
  wheels_ = std::make_shared<Wheels>(this);
  picker_ = std::make_shared<PickerView>(bounds());
  picker_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  picker_->setDataSource(wheels_);
  picker_->setDelegate(wheels_);
  addSubview(picker_);
  // Has to follow the creation of picker_, whose rows it selects.
  setDate(date_);
}

MonthYearPicker::~MonthYearPicker() {
  // The wheels object is shared with the picker view and may outlive this one; without an owner it
  // reports no components.
  wheels_->forget();
}

void MonthYearPicker::setMinimumYear(int year) {
  minimumYear_ = year;
  // Pushes the other limit along so that the range is never empty, as the clamp in setDate()
  // requires. A minimum of 2030 over a maximum of 2020 makes both 2030.
  maximumYear_ = std::max(maximumYear_, year);
  setDate(date_);
}

void MonthYearPicker::setMaximumYear(int year) {
  maximumYear_ = year;
  minimumYear_ = std::min(minimumYear_, year);
  setDate(date_);
}

CivilTime MonthYearPicker::civilDate() const {
  return civilTimeFromSeconds(date_, "");
}

void MonthYearPicker::setDate(double seconds) {
  date_ = seconds;
  CivilTime civil = civilDate();
  // Only the year is limited: March 2035 with a maximum of 2030 becomes March 2030.
  civil.year = std::clamp(civil.year, minimumYear_, maximumYear_);
  setCivil(civil);
}

void MonthYearPicker::setCivil(CivilTime civil) {
  // Turning from 31 January to February would name a day that does not exist, so it becomes the
  // 28th or 29th. The trimmed day is what is stored, so going on to March keeps it.
  civil.day = std::min(civil.day, daysInMonth(civil.year, civil.month));
  date_ = secondsFromCivilTime(civil, "");
  showDate();
}

void MonthYearPicker::showDate() {
  // Reloaded before selecting, because the number of year rows and their titles depend on the
  // limits.
  picker_->reloadAllComponents();
  const CivilTime civil = civilDate();
  picker_->selectRow(civil.year - minimumYear_, kYearWheel);
  picker_->selectRow(civil.month - 1, kMonthWheel);
}

void MonthYearPicker::turned(int component, int row) {
  CivilTime civil = civilDate();
  if (component == kYearWheel)
    civil.year = minimumYear_ + row;
  else
    civil.month = row + 1;
  const double before = date_;
  setCivil(civil);
  // Turning back to the row already chosen leaves the date equal, and the delegate is not told.
  if (date_ == before) return;
  if (auto d = delegate()) d->monthPickerDidChangeDate(*this);
}

std::string MonthYearPicker::displayedText() const {
  const CivilTime civil = civilDate();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", civil.year, civil.month);
  return text;
}

}  // namespace platform::ui
