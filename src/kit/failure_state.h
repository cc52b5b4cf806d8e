#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace kit {

// The word "点击重试" on a failure state's button.
inline constexpr const char* kRetryText = "点击重试";

// What a screen shows in place of its content when the answer it is made of
// failed, was refused or could not be read: the reason, in the middle, and
// a button that asks again (a tap anywhere on it does the same). It covers
// its parent's bounds on the screen's background, so no half-filled form or
// bare caption shows behind it.
class FailureStateView : public platform::ui::View {
 public:
  explicit FailureStateView(const platform::ui::Rect& frame);

  const std::string& reason() const { return reason_; }
  void setReason(std::string reason);
  void setRetry(std::function<void()> retry) { retry_ = std::move(retry); }
  // Runs the retry once (a tap, the button): the state goes and the screen asks again.
  void retry();

  const std::shared_ptr<platform::ui::Label>& reasonLabel() const { return reasonLabel_; }
  const std::shared_ptr<platform::ui::Button>& retryButton() const { return retryButton_; }
  void layoutSubviews() override;

 private:
  std::string reason_;
  std::function<void()> retry_;
  std::shared_ptr<platform::ui::Label> reasonLabel_;
  std::shared_ptr<platform::ui::Button> retryButton_;
};

// A screen whose answers may fail: the road to the server calls
// answerFailed when a request sent with definesScreen fails, and
// failureOver when one is answered or asked again; a screen whose content
// comes another way (a page) calls them itself.
class FailureStateHost {
 public:
  virtual ~FailureStateHost() = default;
  // The answer the screen is made of failed: its failure state comes up,
  // and the screen owes the person the reason and kRetryText until the
  // failure is over (ViewController::failedAnswer, which the screen check
  // holds it to).
  void answerFailed(const std::string& reason, std::function<void()> retry);
  // An answer came, or the screen asks again: the failure state goes.
  void failureOver();

  virtual void showFailureState(const std::string& reason, std::function<void()> retry) = 0;
  virtual void hideFailureState() = 0;
};

// The failure state over parent (made on first use, kept in slot): in front
// of the rest, covering it, with reason and retry.
void showFailureStateOn(platform::ui::View& parent, std::shared_ptr<FailureStateView>& slot,
                        const std::string& reason, std::function<void()> retry);

}  // namespace kit
