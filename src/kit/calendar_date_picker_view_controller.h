#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"

// Receives the choice of the calendar date entry; optional.
class CalendarDatePickerViewControllerDelegate {
 public:
  virtual ~CalendarDatePickerViewControllerDelegate() = default;
  // "Y-M-D 00时" with the fields as typed, or "长期有效".
  virtual void selectCalendarDate(const std::string& /*text*/) {}
};

// The pushed screen "时间选择": year, month and day fields, each with a
// button that counts up and one that counts down (tags 100 to 105), starting
// on today's date; a confirm button and a hidden long-term button that a
// pushing screen may unhide (and retitle). A confirmed valid date, or the
// long-term button, is handed to the delegate once, then the screen pops
// itself; an invalid date gives the alert "日期不符合规范".
//
// While shown it keeps the session's currentInputController: it saves and
// clears the slot when its view loads and puts it back before reporting a
// choice (an alert or the back button restores nothing).
class CalendarDatePickerViewController : public UINavigationExtends,
                                         public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "时间选择";
  static constexpr const char* kLongTermText = "长期有效";
  static constexpr const char* kInvalidDateText = "日期不符合规范";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // A counting button (tags 100 to 105).
  void onBtn(platform::ui::Control& sender);
  void dismissButtonPressed();
  void longValideButPressed();
  // A tap on the view: ends the editing of the current field.
  void hidden();

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

  std::shared_ptr<CalendarDatePickerViewControllerDelegate> delegate() const {
    return delegate_.lock();
  }
  void setDelegate(std::weak_ptr<CalendarDatePickerViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::Button>& longValideBut() const { return longValideBut_; }
  const std::shared_ptr<platform::ui::TextField>& yearField() const { return yearField_; }
  const std::shared_ptr<platform::ui::TextField>& monthField() const { return monthField_; }
  const std::shared_ptr<platform::ui::TextField>& dayField() const { return dayField_; }
  const std::shared_ptr<platform::ui::Button>& confirmBut() const { return confirmBut_; }
  const std::shared_ptr<platform::ui::View>& baseView() const { return baseView_; }
  const std::shared_ptr<platform::ui::TextField>& currentField() const { return currentField_; }
  const std::shared_ptr<platform::ui::ViewController>& recordCurrentController() const {
    return recordCurrentController_;
  }

 private:
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // The rows closed up (keys up on a short screen) or at rest.
  void fitRows(bool keysUp);
  // The panel's parts where they rest, the red line on top aside.
  std::vector<std::pair<platform::ui::ViewPtr, platform::ui::Rect>> restingFrames_;
  void buildPanel();
  std::shared_ptr<platform::ui::TextField> addRow(int index, const std::string& caption, int addTag,
                                                  int subTag);
  void restoreInputController();
  void report(const std::string& text);
  void endEditing();

  std::shared_ptr<platform::ui::TextField> currentField_;
  std::weak_ptr<CalendarDatePickerViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::ViewController> recordCurrentController_;
  std::shared_ptr<platform::ui::TextField> yearField_, monthField_, dayField_;
  std::shared_ptr<platform::ui::View> baseView_;
  std::shared_ptr<platform::ui::ImageView> lightRedView_;
  std::shared_ptr<platform::ui::Button> confirmBut_;
  std::shared_ptr<platform::ui::Button> longValideBut_;
};
