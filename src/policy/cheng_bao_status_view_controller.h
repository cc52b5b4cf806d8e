#pragma once

#include <memory>
#include <string>

#include "kit/calendar_date_picker_view_controller.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "policy/inquiry_views.h"

// The underwriting progress search ("承保进度"): an agent code, own or
// associated business and a span of application dates; the first page of
// "5058" opens the progress list with the criteria it was asked with.
class ChengBaoStatusViewController : public UINavigationExtends,
                                     public platform::ui::TextFieldDelegate,
                                     public CalendarDatePickerViewControllerDelegate {
 public:
  static constexpr const char* kNoLimit = "无限制";

  void viewDidLoad() override;

  // The choice buttons 101 and 102: every tap moves the choice.
  void onSelectBtn(platform::ui::Control& sender);
  void onStartBtn(platform::ui::Control& sender);
  void onEndBtn(platform::ui::Control& sender);
  // Search.
  void onBtn(platform::ui::Control& sender);

  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void selectCalendarDate(const std::string& text) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;

  const std::shared_ptr<platform::ui::TextField>& daiMaTF() const { return daiMaTF_; }
  const std::shared_ptr<platform::ui::Label>& startL() const { return startL_; }
  const std::shared_ptr<platform::ui::Label>& endL() const { return endL_; }
  bool isStart() const { return isStart_; }
  const inquiry::BusinessChoice& choice() const { return choice_; }

 private:
  void buildInterface();
  void pickDate(bool start);
  void onDelay(const std::shared_ptr<CalendarDatePickerViewController>& calendar);
  void netWork();

  std::shared_ptr<platform::ui::TextField> daiMaTF_;
  std::shared_ptr<platform::ui::Label> startL_;
  std::shared_ptr<platform::ui::Label> endL_;
  bool isStart_ = false;
  inquiry::BusinessChoice choice_;
  kit::Requests requests_{*this};  // last: it goes first
};
