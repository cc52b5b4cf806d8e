#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/month_year_picker.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

// Told when the agent commits a month that passes the check.
class CommissionPollViewDelegate {
 public:
  virtual ~CommissionPollViewDelegate() = default;
  virtual void commitButDidPressed(platform::ui::Control& sender) = 0;
};

// The month query pop-up "佣金查询": a month typed into its field or picked
// with the month-and-year wheel, committed with "提 交". Its holder puts it
// into a container view of its own; closing removes that container.
class CommissionPollView : public platform::ui::View,
                           public platform::ui::TextFieldDelegate,
                           public platform::ui::MonthYearPickerDelegate {
 public:
  // How far the pop-up rises with the month wheel on a 480-point screen.
  static constexpr double kKeyboardRaise = 60;
  // The room kept between "提 交" and the keys (and their hide button).
  static constexpr double kKeyboardGap = 8;
  static constexpr double kPickerWidth = 250;
  static constexpr double kPickerHeight = 180;
  static constexpr double kPickerSlide = 0.6;
  // Where the wheel's top stands above the screen's bottom once it is up.
  static constexpr double kPickerRise = 216;

  // Builds the pop-up in the frame; call build() once it is held shared.
  using View::View;
  static std::shared_ptr<CommissionPollView> initWithFrame(const platform::ui::Rect& frame);
  ~CommissionPollView() override;

  void setDelegate(std::weak_ptr<CommissionPollViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void hiddenSelf();
  // Escape: the typing ends first, then the pop-up closes as its close
  // button closes it.
  bool accessibilityPerformEscape() override;
  void beginToCommit(platform::ui::Control& sender);
  void readyToShowCalendar(platform::ui::Control& sender);
  void monthPickerDidChangeDate(platform::ui::MonthYearPicker& picker) override;
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void keyboardToShow();
  void keyboardToHidden();
  static platform::ui::ImagePtr customerLineBgSize(platform::ui::Size size);

  // Whether a pop-up is raised for the keyboard now (one for the process).
  static bool raised();
  // The lowest a holder may put the pop-up's bottom edge (in window points)
  // so that the month wheel, once up, leaves the whole pop-up in sight; on a
  // 480-point screen the pop-up rises with the wheel.
  static double highestBottomClearOfThePicker();

  const std::shared_ptr<platform::ui::TextField>& dateField() const { return dateField_; }
  const std::shared_ptr<platform::ui::Button>& commitButton() const { return commitButton_; }
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::ui::Button>& calendarButton() const { return calendarButton_; }
  const std::shared_ptr<platform::ui::MonthYearPicker>& monthPicker() const { return monthPicker_; }

 private:
  void build();
  void observeKeyboard();
  // How far the pop-up must stand raised for the keys now showing.
  double keyboardOffset() const;

  std::weak_ptr<CommissionPollViewDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> dateField_;
  std::shared_ptr<platform::ui::Button> commitButton_;
  std::shared_ptr<platform::ui::Button> closeButton_;
  std::shared_ptr<platform::ui::Button> calendarButton_;
  std::shared_ptr<platform::ui::MonthYearPicker> monthPicker_;
};
