/*
 * Draws a twelve-spoke spinner and turns it with a repeating timer on the main run loop. Starting,
 * stopping, hiding and moving to a window all end in updateTurning, which compares the wanted
 * state with the timer it holds and starts or cancels one. Each tick moves phase_ on and asks for
 * a redraw, and draw places and fades the spokes from phase_.
 */
#include "platform/ui/activity_indicator_view.h"

#include <cmath>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
double sideOf(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : ActivityIndicatorView(Rect{0, 0, sideOf(style), sideOf(style)}, style) {}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style)
    : View(frame), style_(style) {
  setUserInteractionEnabled(false);
  setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
  turn_.cancel();
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
  if (color_) return *color_;
  return style_ == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
  updateTurning();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  updateTurning();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::didMoveToWindow() {
  updateTurning();
}

void ActivityIndicatorView::hiddenDidChange() {
  updateTurning();
}

void ActivityIndicatorView::updateTurning() {
  const bool turn = animating_ && !isHidden() && windowPtr();
  // The timer already matches the wanted state, so a repeated call starts no second one.
  if (turn == turn_.isValid()) return;
  if (!turn) {
    turn_.cancel();
    turn_ = {};
    return;
  }
  // The callback holds a weak pointer, so the timer does not keep the spinner alive.
  std::weak_ptr<ActivityIndicatorView> weak = sharedAs<ActivityIndicatorView>();
  turn_ = RunLoop::main().every(kStepSeconds, [weak] {
    if (auto self = weak.lock()) self->step();
  });
}

void ActivityIndicatorView::step() {
  phase_ = (phase_ + 1) % 12;
  setNeedsDisplay();
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return {sideOf(style_), sideOf(style_)};
}

void ActivityIndicatorView::draw(GraphicsContext& context, const Rect&) {
  // Twelve spokes fading round the circle behind the brightest, spoke phase_.
  const Rect b = bounds();
  const double r = std::min(b.width(), b.height()) / 2;
  const Point c = b.center();
  // A radius of 10 gives about 2.2 points; below 6.75 the floor of 1.5 takes over.
  const double width = std::max(1.5, r / 4.5);
  const Color base = color();
  for (int i = 0; i < 12; ++i) {
    // A step is 30 degrees, and the quarter turn puts angle zero at the top: with phase_ 3, i 0
    // points right and i 3 points up.
    const double a = (phase_ - i) * M_PI / 6 - M_PI / 2;
    const Point from{c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45};
    const Point to{c.x + std::cos(a) * (r - width / 2), c.y + std::sin(a) * (r - width / 2)};
    // Opacity falls from the full base alpha at i 0 to 0.3125 of it at i 11.
    context.strokeLine(from, to, base.withAlpha(base.alpha * (0.25 + 0.75 * (12 - i) / 12.0)),
                       width);
  }
}

}  // namespace platform::ui
