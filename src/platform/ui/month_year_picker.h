#pragma once

#include <memory>
#include <string>

#include "platform/foundation/civil_time.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"

namespace platform::ui {

class MonthYearPicker;

// Told after a person has turned a wheel of the picker.
class MonthYearPickerDelegate {
 public:
  virtual ~MonthYearPickerDelegate() = default;
  virtual void monthPickerDidChangeDate(MonthYearPicker& picker) = 0;
};

// Two wheels: the year, from a minimum to a maximum year, and the month
// ("01" to "12"). The date it holds (seconds since 1970, read in the
// device's time zone) keeps its day and time of day within the chosen
// month, the day held to the month's last. Setting the date or the years
// in code tells nobody; a person turning a wheel changes the date and tells
// the delegate, once per wheel turned. The date starts at now.
class MonthYearPicker : public View {
 public:
  static constexpr double kDefaultHeight = 180;
  enum Wheel { kYearWheel = 0, kMonthWheel = 1 };

  MonthYearPicker();
  explicit MonthYearPicker(const Rect& frame);
  ~MonthYearPicker() override;

  int minimumYear() const { return minimumYear_; }
  void setMinimumYear(int year);
  int maximumYear() const { return maximumYear_; }
  void setMaximumYear(int year);
  double date() const { return date_; }
  // The date is held within the years.
  void setDate(double seconds);
  // The year and month on show.
  CivilTime civilDate() const;

  std::shared_ptr<MonthYearPickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MonthYearPickerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<PickerView>& pickerView() const { return picker_; }
  std::string displayedText() const override;

 private:
  class Wheels;
  friend class Wheels;
  void turned(int component, int row);
  void showDate();
  void setCivil(CivilTime civil);

  int minimumYear_ = 1901;
  int maximumYear_ = 2100;
  double date_ = 0;
  std::weak_ptr<MonthYearPickerDelegate> delegate_;
  std::shared_ptr<PickerView> picker_;
  std::shared_ptr<Wheels> wheels_;
};

}  // namespace platform::ui
