/*
 * A button that locks itself while a repeating timer counts down and unlocks under a new title
 * when the count ends.
 */
#include "premium/count_down_button.h"

#include "platform/ui/image.h"

namespace {

std::string countText(int seconds) {
  return "倒计时 " + std::to_string(seconds);
}

}  // namespace

CountDownButton::CountDownButton(const platform::ui::Rect& frame) : Button(frame) {
  applyLooks();
}

// The type argument is ignored, and the empty frame is the caller's to set.
std::shared_ptr<CountDownButton> CountDownButton::buttonWithType(platform::ui::ButtonType) {
  return std::make_shared<CountDownButton>(platform::ui::Rect());
}

void CountDownButton::applyLooks() {
  setBackgroundImage(platform::ui::Image::named("gray.png"));
  if (auto green = platform::ui::Image::named("green.png"))
    setBackgroundImage(green->stretchable(50, 20), platform::ui::kControlStateDisabled);
}

void CountDownButton::startToCountDown() {
  // A restart while counting drops the running timer first; with two timers each second would be
  // taken off twice.
  countTime_.cancel();
  auto self = sharedAs<CountDownButton>();
  // The timer holds the button, as a scheduled timer holds its target.
  countTime_ = platform::RunLoop::main().every(1.0, [self] { self->reduce(); });
  remainTime_ = kSeconds;
  setEnabled(false);
  setTitle(countText(remainTime_), platform::ui::kControlStateDisabled);
  setTitleColor(platform::ui::Color::rgb(31, 33, 36), platform::ui::kControlStateDisabled);
}

void CountDownButton::reduce() {
  remainTime_ -= 1;
  if (remainTime_ > 1) {
    setEnabled(false);
    setTitle(countText(remainTime_), platform::ui::kControlStateDisabled);
    return;
  }
  endCount("再次获取");
}

// Count texts belong to the disabled state and this title to the normal one, so enabling the
// button is what swaps them. Cancelling also releases the timer's hold on the button.
void CountDownButton::endCount(const char* title) {
  countTime_.cancel();
  setEnabled(true);
  setSelected(false);
  setTitle(std::string(title));
}

void CountDownButton::stop() {
  endCount("再次获取");
}

void CountDownButton::recoveryState() {
  endCount("获取验证码");
}
