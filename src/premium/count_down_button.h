#pragma once

#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"

// The SMS code button: pressed, it stays disabled for a count-down from 180
// ("倒计时 180", then 179 … 2, one a second) and is pressable again with
// "再次获取" on the 179th tick; 1 and 0 never show. The running timer holds
// the button until the count-down ends.
class CountDownButton : public platform::ui::Button {
 public:
  static constexpr int kSeconds = 180;

  explicit CountDownButton(const platform::ui::Rect& frame);
  static std::shared_ptr<CountDownButton> buttonWithType(platform::ui::ButtonType type);

  void startToCountDown();
  // One tick of the timer.
  void reduce();
  // Ends a count-down early: "再次获取", enabled.
  void stop();
  // Back to the first state: "获取验证码", enabled.
  void recoveryState();

  int remainTime() const { return remainTime_; }
  void setRemainTime(int value) { remainTime_ = value; }
  bool isCounting() const { return countTime_.isValid(); }

 private:
  void applyLooks();
  void endCount(const char* title);

  platform::TimerHandle countTime_;
  int remainTime_ = 0;
};
