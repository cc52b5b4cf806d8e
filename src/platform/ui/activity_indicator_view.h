#pragma once

#include <optional>

#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform::ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinner: 37 points wide in the large style, 20 otherwise. While
// stopped it is hidden (unless hidesWhenStopped is turned off). While it
// animates, shows and is in a window it turns, a twelfth of a round each
// kStepSeconds on the run loop; otherwise it keeps no timer, so a spinner
// out of sight never wakes the loop.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  explicit ActivityIndicatorView(const Rect& frame,
                                 ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  ~ActivityIndicatorView() override;

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style);
  Color color() const;
  void setColor(std::optional<Color> color);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  static constexpr double kStepSeconds = 1.0 / 12;
  // Which of the twelve spokes is the brightest (0 at twelve o'clock).
  int phase() const { return phase_; }
  // Whether a timer turns it now.
  bool isTurning() const { return turn_.isValid(); }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  Size sizeThatFits(Size size) const override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  void didMoveToWindow() override;
  void hiddenDidChange() override;

 private:
  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  int phase_ = 0;
  platform::TimerHandle turn_;

  void updateTurning();
  void step();
};

}  // namespace platform::ui
