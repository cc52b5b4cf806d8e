#pragma once

#include <memory>
#include <string>

#include "platform/ui/date_picker.h"

// Told the picked day on every turn of the wheel.
class QRDatePickerDelegate {
 public:
  virtual ~QRDatePickerDelegate() = default;
  // The day as "yyyy-MM-dd" (calendar year, two-digit month and day).
  virtual void QRDatepickerDidSelected(const std::string& date) = 0;
};

// A date wheel 250 x 180 points, centred across the screen, that slides up
// from below the screen's bottom over a dimmed full-screen layer on the
// application window and reports the picked day to its delegate on every
// turn of a wheel; a tap on the dimmed layer puts it away (telling nobody),
// sliding it back down as the dimming fades out.
// There is no confirm button: the last reported text is the choice. The
// wheel keeps its position between showings. The delegate is not owned.
class QRDatePicker : public platform::ui::DatePicker {
 public:
  static constexpr double kWidth = 250;
  static constexpr double kHeight = 180;
  static constexpr double kSlideDuration = 0.8;
  static constexpr double kHideDuration = 0.3;

  // A picker in date mode limited to [minDate, maxDate] (seconds since
  // 1970), in the local time zone and the locale "zh-Hant", at rest below
  // the screen.
  static std::shared_ptr<QRDatePicker> pickerckerMaxDate(double maxDate, double minDate);

  // Shows the picker with its top edge `distance` points above the screen's
  // bottom (the form passes 216).
  void QRDatepicker_ShowFromBottom(float distance);
  // Puts the shown picker away: at once it takes no touches and reports
  // no showing (dimLayer() is null), and it slides below the screen in
  // kHideDuration as its dimming fades, then leaves the window; nothing
  // when it is not shown.
  void QRDatepicker_Hidden();
  // Formats the picked day and tells the delegate.
  void pickerValueChanged();
  // Escape: as a tap on the dimmed layer, while the picker shows.
  bool accessibilityPerformEscape() override {
    if (!dimLayer()) return false;
    QRDatepicker_Hidden();
    return true;
  }

  std::shared_ptr<QRDatePickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QRDatePickerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // The dimmed layer of the present showing (null at rest).
  std::shared_ptr<platform::ui::View> dimLayer() const { return dimLayer_.lock(); }

  explicit QRDatePicker(const platform::ui::Rect& frame) : DatePicker(frame) {}

 private:
  platform::ui::Rect restFrame() const;

  std::weak_ptr<QRDatePickerDelegate> delegate_;
  std::weak_ptr<platform::ui::View> dimLayer_;
  std::weak_ptr<platform::ui::View> leavingLayer_;  // fading out with the picker
};
