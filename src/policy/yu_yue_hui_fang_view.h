#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The return-visit appointment pop-up: a rounded card over a dimming layer
// on the key window, a date-and-time picker sliding up from the bottom, and
// the booking ("5061") of the chosen time for one policy. Bookings are taken
// for 09:00-12:30 and 13:30-20:30 on any day.
//
// The opener's order: loadViewFormNib("YuYueHuiFangView"), initlizeControls,
// setNumber, setName, show. The window holds the pop-up until it has faded
// out; the opener keeps nothing.
class YuYueHuiFangView : public platform::ui::View {
 public:
  static constexpr double kWidth = 280;
  static constexpr double kHeight = 214;
  static constexpr double kPanelHeight = 216;
  static constexpr double kPanelSlide = 0.5;
  static constexpr const char* kLatest = "2099-12-31 00:00";
  static constexpr const char* kOutsideHours = "所选择时间不在工作范围内，请重新选择";

  explicit YuYueHuiFangView(const platform::ui::Rect& frame) : View(frame) {}

  // The card of that interface file, or null for any other name.
  static std::shared_ptr<YuYueHuiFangView> loadViewFormNib(const std::string& name);
  // Whether the time of a "yyyy-MM-dd HH:mm" text lies within the working
  // hours: "HH:mm" read as the whole number HHmm, 900-1230 or 1330-2030.
  static bool isWithinWorkingHours(const std::string& dateText);

  void initlizeControls();
  void show();
  void onBackBtn(platform::ui::Control& sender);
  // Escape: as the back button.
  bool accessibilityPerformEscape() override {
    fadeOut();
    return true;
  }
  void onBtn(platform::ui::Control& sender);
  void dateChanged(platform::ui::Control& sender);

  const std::string& number() const { return number_; }
  void setNumber(std::string number);
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::shared_ptr<platform::ui::Label>& dateL() const { return dateL_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }
  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  // "确定预约": it waits (disabled, taps ignored) while its booking is out.
  const std::shared_ptr<platform::ui::Button>& yuYueBtn() const { return yuYueBtn_; }

 private:
  void buildCard();
  void netWork();
  void booked(const nlohmann::json& result);
  void fadeIn();
  void onDelay();
  void fadeOut();

  std::string number_;
  std::string name_;
  std::shared_ptr<platform::ui::Control> overlayView_;
  std::shared_ptr<platform::ui::Label> dateL_;
  std::shared_ptr<platform::ui::Label> numberL_;
  std::shared_ptr<platform::ui::Label> nameL_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  std::shared_ptr<platform::ui::Button> yuYueBtn_;
  bool booking_ = false;           // a booking is out, or was taken
  kit::Requests requests_{*this};  // last: it goes first
};
