#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/civil_time.h"
#include "platform/ui/control.h"
#include "platform/ui/picker_view.h"

namespace platform::ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };
enum class DatePickerWheel { Year, Month, Day, Hour, Minute };

// Wheels for a date (seconds since 1970), read on the Gregorian calendar in
// its time zone: year, month and day (year first for Chinese, Japanese and
// Korean locales, month first otherwise), hours and minutes for the time
// modes. Setting the date in code sends nothing; a person turning a wheel
// changes the date (a day beyond the new month's end falls back to its last
// day, and the date is held between the minimum and maximum) and sends the
// value-changed event, once per wheel turned. The date starts at now.
class DatePicker : public Control {
 public:
  static constexpr double kDefaultHeight = 216;

  DatePicker();
  explicit DatePicker(const Rect& frame);
  ~DatePicker() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  double date() const { return date_; }
  void setDate(double seconds, bool animated = false);
  std::optional<double> minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<double> seconds);
  std::optional<double> maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<double> seconds);
  // A locale name ("zh-Hant", "en_US"); it orders and titles the wheels.
  const std::string& locale() const { return locale_; }
  void setLocale(std::string locale);
  // An IANA zone name; "" is the device's own zone.
  const std::string& timeZone() const { return timeZone_; }
  void setTimeZone(std::string timeZone);
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // Count-down mode: seconds.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);

  // What the wheels show now.
  CivilTime civilDate() const;
  // The wheels in their order, left to right.
  std::vector<DatePickerWheel> wheels() const;
  // A person turning one wheel to a value (a year, a month from 1, a day,
  // an hour, a minute); the value-changed event follows when the wheel
  // moved.
  void turnWheel(DatePickerWheel wheel, int value);
  const std::shared_ptr<PickerView>& pickerView() const { return picker_; }

  void layoutSubviews() override;
  std::string displayedText() const override;

 private:
  class Wheels;
  friend class Wheels;
  void rebuild();
  void syncWheels();
  // The year wheel's first and last years, read on the calendar when the
  // bounds, zone or mode change, not for each row a wheel asks about.
  std::pair<int, int> yearRange() const { return years_; }
  std::pair<int, int> readYearRange() const;
  int valueOf(DatePickerWheel wheel, int row) const;
  int rowOf(DatePickerWheel wheel, int value) const;
  std::string titleOf(DatePickerWheel wheel, int row) const;
  int rowCount(DatePickerWheel wheel) const;
  double clamp(double seconds) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  double date_ = 0;
  std::optional<double> minimumDate_;
  std::optional<double> maximumDate_;
  std::string locale_ = "en_US";
  std::string timeZone_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  std::pair<int, int> years_;
  std::shared_ptr<PickerView> picker_;
  std::shared_ptr<Wheels> wheels_;
};

}  // namespace platform::ui
