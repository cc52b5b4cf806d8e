#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/text_view.h"
#include "platform/ui/unsent_work.h"
#include "platform/ui/view.h"

// Told of a saved card text: the id the server keeps it under and the text.
class MyGreetingCardDetailModifyViewDelegate {
 public:
  virtual ~MyGreetingCardDetailModifyViewDelegate() = default;
  virtual void onDoneButtonWithModifyId(const std::string& modifyId, const std::string& text) = 0;
};

// The card text editor, laid over the key window on a dimming layer: a text
// view, a close button and "完成", which saves the text ("5088") and closes
// the editor once the server has it; a refusal or a failure keeps it open
// for another try. A tap on the dimming layer or the close button closes it
// without saving. "请输入" stands in for an empty text while not editing;
// an empty or blank text greys "完成" and takes its touches away, from the
// start as after every change. While the text is edited the editor rises as
// far as the keyboard needs for "完成" to stay in sight.
class MyGreetingCardDetailModifyView : public platform::ui::View,
                                       public platform::ui::TextViewDelegate,
                                       public platform::ui::UnsentWork {
 public:
  static constexpr const char* kPlaceholder = "请输入";
  static constexpr const char* kSavingText = "正在获取请稍候";
  static constexpr double kFadeDuration = 0.35;
  static constexpr double kOpeningScale = 1.3;
  // The room kept between "完成" and the keyboard while the text is edited.
  static constexpr double kKeyboardGap = 8;

  static std::shared_ptr<MyGreetingCardDetailModifyView> make();
  using View::View;

  std::weak_ptr<MyGreetingCardDetailModifyViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<MyGreetingCardDetailModifyViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::string& cardId() const { return cardId_; }
  void setCardId(std::string id) { cardId_ = std::move(id); }
  const std::string& messageStr() const { return messageStr_; }
  void setMessageStr(std::string text) { messageStr_ = std::move(text); }

  // The look of the editor, its dimming layer and its text.
  void initWithControls();
  void show();
  void dismiss();
  void OnclickCloseButObj();
  // Escape: the typing ends and the editor closes as "✕" closes it, with
  // one key.
  bool accessibilityPerformEscape() override;
  // The card's text edited and not saved.
  bool holdsUnsentWork() const override;
  void onDoneBtn();
  void netWork();
  // Puts the keyboard away.
  void hiddenKeyBoard();

  bool textViewShouldBeginEditing(platform::ui::TextView& view) override;
  bool textViewShouldEndEditing(platform::ui::TextView& view) override;
  void textViewDidChange(platform::ui::TextView& view) override;

  const std::shared_ptr<platform::ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<platform::ui::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }

 private:
  void build();
  void fadeIn();
  void fadeOut();
  void saved(const nlohmann::json& answer);
  // "完成" as the text allows: greyed and deaf while it is blank.
  void updateDoneButton();
  // The editor's centre on the window, raised by `lift`.
  void moveUp(double lift);

  std::weak_ptr<MyGreetingCardDetailModifyViewDelegate> delegate_;
  std::string cardId_;
  std::string messageStr_;
  std::shared_ptr<platform::ui::Button> doneBtn_;
  std::shared_ptr<platform::ui::Button> closeBtn_;
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::Control> overlayView_;
  kit::Requests requests_{*this};  // last: it goes first
};
