#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/geometry.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ViewController;
}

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

// The failure state of one screen, the one place that holds it: its view,
// the part of the screen it covers, and the mark the screen check reads
// (ViewController::failedAnswer). Every screen has one, kept with it and
// reached by kit::failureState(screen). The road to the server calls
// answerFailed when a request sent with definesScreen fails, and
// failureOver when one is answered or asked again; a screen whose content
// comes another way (a page) calls them itself.
//
// It covers only what the failed answer fills: the screen's view between
// the strips at its top and foot that hold a control (tab strips, search
// fields, a bar of buttons), which stay in sight and in use, and below a
// tab strip kept live during waits in the screen's upper half (an option
// bar under a panel), which stays with what lies above it. It lies in front of the content and
// behind the pop-ups open over it (a drop-down opened later comes in front of it too), and a list
// the screen brings to the front (another tab's) shows over it.
class FailureState {
 public:
  explicit FailureState(platform::ui::ViewController& screen) : screen_(screen) {}
  FailureState(const FailureState&) = delete;
  FailureState& operator=(const FailureState&) = delete;

  // The answer the screen is made of failed: the failure state comes up
  // with the reason and a retry, and the screen owes the person both until
  // the failure is over (the mark, which the screen check holds it to).
  // part: the list the answer fills (below); unset, the one shown.
  void answerFailed(const std::string& reason, std::function<void()> retry,
                    std::optional<int> part = std::nullopt);
  // An answer came, or the screen asks again: the failure state goes.
  void failureOver(std::optional<int> part = std::nullopt);
  // The lists begin again: every failure is over.
  void allOver();

  // The part of the screen's view it covers, where the answer's content
  // shows, for a screen whose content has more around it than strips at
  // its top (notes under a list). Unset: as above.
  void setFrame(const platform::ui::Rect& frame) { frame_ = frame; }
  // A screen whose one list shows several (tabs) says which it shows: a
  // failure belongs to the list its answer fills, and the failure state
  // shows it, owing the person its reason, only while that list is shown.
  void showPart(int part);
  // Null until the first failure; hidden while the screen's content shows.
  const std::shared_ptr<FailureStateView>& view() const { return view_; }

 private:
  // Up in its place, or down, as the part shown asks.
  void place();

  platform::ui::ViewController& screen_;
  std::shared_ptr<FailureStateView> view_;
  std::optional<platform::ui::Rect> frame_;
  struct Failure {
    std::string reason;
    std::function<void()> retry;
  };
  std::map<int, Failure> failures_;  // by the list they leave empty
  int shownPart_ = 0;
};

// The screen's failure state, made with the screen on first use.
FailureState& failureState(platform::ui::ViewController& screen);

}  // namespace kit
