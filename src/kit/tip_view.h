#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The toast: a grey box with rounded corners (radius 5) and one line of
// white 13-point centred text that shows over a view for a moment and hides
// by itself. Hiding leaves it in its parent view. A toast takes its turn in
// the application's line of alerts (alert_queue.h): it shows once what was
// posted before it has gone, for its whole time; said in the same step as a
// note, it is said at the head of the note's alert instead.
class TipView : public platform::ui::View {
 public:
  static constexpr double kPlacedShowSeconds = 2.0;
  static constexpr double kTitleShowSeconds = 1.0;
  static constexpr double kSlideDuration = 0.5;
  static constexpr double kHeight = 30;

  // A hidden toast whose text label covers the frame (an empty frame, as
  // screens make it for showOnView, gives a label of no size).
  static std::shared_ptr<TipView> make(const platform::ui::Rect& frame = {});

  // Shows text in the toast's own label where its owner placed it and hides
  // it again 1.0 second later (the application's shared toast), in its turn.
  void showWithTitle(const std::string& text);
  // Hides the toast (it stays in its parent).
  void hiddenSelf();
  // Sizes the toast to the text (its one-line width in 13 points plus 30,
  // 30 high), adds it in front of view and centres it at (view width / 2,
  // view height - distance): at once, or, when animated, sliding up in
  // 0.5 s from (view width / 2, view height + 10). Hides 2.0 s after it
  // shows, which is at once unless something shows before it.
  void showOnView(const platform::ui::ViewPtr& view, float distance, const std::string& text,
                  bool animation);

  const std::shared_ptr<platform::ui::Label>& tipContentLabel() const { return tipContentLabel_; }

  explicit TipView(const platform::ui::Rect& frame) : View(frame) {}

 private:
  void showInLine(const std::string& text, double seconds, std::function<void()> show);
  void placeOnView(const platform::ui::ViewPtr& view, float distance, const std::string& text,
                   bool animation);
  void applyLook();

  std::shared_ptr<platform::ui::Label> tipContentLabel_;
};
