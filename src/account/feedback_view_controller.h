#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

// Feedback ("反馈"): a free-text opinion sent with "5003". The text view
// starts with the prompt "请输入反馈内容", which counts as empty; while it is
// edited the form stays under the navigation bar and the text shortens as far
// as the keyboard needs for "提 交" to stand above it; a tap on the screen or
// the navigation bar ends the editing and gives the text its height back.
class FeedbackViewController : public UINavigationExtends, public platform::ui::TextViewDelegate {
 public:
  static constexpr const char* kPrompt = "请输入反馈内容";
  // The room kept between "提 交" and the keyboard while the text is edited.
  static constexpr double kKeyboardGap = 8;
  static constexpr double kMoveSeconds = 0.5;
  // The text is never shorter than this (three lines) while edited.
  static constexpr double kShortestText = 60;

  void viewDidLoad() override;
  bool textViewShouldBeginEditing(platform::ui::TextView& view) override;
  void hiddenKeyBoard();
  // The button "提 交".
  void commitContent(platform::ui::Control& sender);

  const std::shared_ptr<platform::ui::Label>& topDesLabel() const { return topDesLabel_; }
  const std::shared_ptr<platform::ui::TextView>& feedContentView() const {
    return feedContentView_;
  }
  const std::shared_ptr<platform::ui::Button>& commitBut() const { return commitBut_; }

 private:
  void sent(const nlohmann::json& answer);
  void outsideTap(platform::ui::GestureRecognizer& tap);
  // The text's height while edited: all the keys leave it, up to its own.
  double textHeightWhileEdited();
  // The text at the height, "提 交" under it.
  void fitText(double height);

  std::shared_ptr<platform::ui::Label> topDesLabel_;
  std::shared_ptr<platform::ui::TextView> feedContentView_;
  std::shared_ptr<platform::ui::Button> commitBut_;
  kit::Requests requests_{*this};  // last: it goes first
};
