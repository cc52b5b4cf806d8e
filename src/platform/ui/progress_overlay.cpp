/*
 * Lays a dark box with an indicator and texts over a view, and fades it in and out. Setters store
 * values and ask for layout or drawing; layoutSubviews computes the box and places the subviews,
 * and draw then paints the box and the progress circle from that same rectangle. showing_ holds
 * what the caller last asked for, while the alpha follows it, later when a grace time or a fade is
 * running. A counter raised by each accepted show and hide lets a fade's end tell whether it is
 * still wanted. Hiding ends in hidden, which detaches the overlay and tells its listeners.
 */
#include "platform/ui/progress_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
constexpr double kOverlayPadding = 4;
constexpr double kIndicatorSide = 37;
constexpr double kMinBoxSide = 0;
}  // namespace

ProgressOverlay::ProgressOverlay(const ViewPtr& view) : View(view ? view->bounds() : Rect{}) {
  setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // While it shows, what lies under it is out of reach.
  setAccessibilityViewIsModal(true);
  // Clear until show is called, even when already on its parent.
  setAlpha(0);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
  spinner_->startAnimating();
  label_ = std::make_shared<Label>();
  label_->setFont(Font::boldSystemFont(16));
  details_ = std::make_shared<Label>();
  details_->setFont(Font::boldSystemFont(12));
  details_->setNumberOfLines(0);
  details_->setLineBreakMode(LineBreakMode::WordWrap);
  for (auto& l : {label_, details_}) {
    l->setTextColor(Color::whiteColor());
    l->setTextAlignment(TextAlignment::Center);
    addSubview(l);
  }
  addSubview(spinner_);
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOn(const ViewPtr& view, bool animated) {
  // A new overlay has no grace time, so this path appears at once; to use one, construct the
  // overlay, set the grace time, then call show.
  auto overlay = std::make_shared<ProgressOverlay>(view);
  if (view) view->addSubview(overlay);
  overlay->show(animated);
  return overlay;
}

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
  mode_ = mode;
  // Both are needed: layout chooses which subviews show, and draw paints the circle by mode.
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressOverlay::setLabelText(std::string text) {
  labelText_ = std::move(text);
  setNeedsLayout();
}

void ProgressOverlay::setDetailsLabelText(std::string text) {
  detailsText_ = std::move(text);
  setNeedsLayout();
}

void ProgressOverlay::setProgress(double progress) {
  // Held to 0 to 1 so that the arc never passes a full turn: 1.4 draws as 1.
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressOverlay::setCustomView(ViewPtr view) {
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  if (customView_) addSubview(customView_);
  setNeedsLayout();
}

void ProgressOverlay::setOpacity(double opacity) {
  opacity_ = opacity;
  setNeedsDisplay();
}

void ProgressOverlay::setMargin(double margin) {
  margin_ = margin;
  setNeedsLayout();
}

void ProgressOverlay::setOffset(Point offset) {
  offset_ = offset;
  setNeedsLayout();
}

void ProgressOverlay::setDimBackground(bool dim) {
  dim_ = dim;
  setNeedsDisplay();
}

void ProgressOverlay::show(bool animated) {
  // One still drawn (fading out) stays in sight rather than blinking.
  if (graceTime_ > 0 && !showing_ && !grace_.isValid() && presentationAlpha() < kLeastShownAlpha) {
    showing_ = true;
    ++hideGeneration_;
    performWithoutAnimation([this] { setAlpha(0); });
    // Weak, so that a waiting timer does not keep a dropped overlay alive.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    grace_ = RunLoop::main().postAfter(graceTime_, [weak, animated] {
      auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
      if (!self) return;
      self->grace_ = {};
      if (self->showing_) self->appear(animated);
    });
    return;
  }
  showing_ = true;
  ++hideGeneration_;
  // During a grace wait the timer is left to make it appear, so a second show does not cut the
  // wait short.
  if (!grace_.isValid()) appear(animated);
}

void ProgressOverlay::appear(bool animated) {
  if (animated) {
    // Puts the alpha at 0 directly, so that the fade covers the whole way to 1.
    performWithoutAnimation([this] { setAlpha(0); });
    animate(kFadeDuration, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressOverlay::hide(bool animated) {
  if (!showing_) return;
  showing_ = false;
  // The fade's end acts only if this number is still current: if hide makes it 5 and a show during
  // the fade makes it 6, the end of the fade does nothing and the overlay stays.
  const uint64_t generation = ++hideGeneration_;
  if (grace_.isValid()) {
    // Never drawn: it goes without a fade.
    grace_.cancel();
    grace_ = {};
    animated = false;
  }
  if (!animated) {
    setAlpha(0);
    hidden();
    return;
  }
  std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
  animate(
      kFadeDuration, [this] { setAlpha(0); },
      [weak, generation](bool) {
        auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
        // Shown again while fading: it stays.
        if (self && self->hideGeneration_ == generation) self->hidden();
      });
}

ViewPtr ProgressOverlay::hitTest(Point point) {
  // Within its grace time it is not drawn yet, but covers its parent all the same.
  if (grace_.isValid() && !isHidden() && isUserInteractionEnabled() && pointInside(point))
    return std::static_pointer_cast<View>(weak_from_this().lock());
  return View::hitTest(point);
}

void ProgressOverlay::hide(bool animated, double delay) {
  std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
  RunLoop::main().postAfter(delay, [weak, animated] {
    if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) self->hide(animated);
  });
}

// Leaving the parent may release the last owner, so the overlay holds itself until the delegate
// and the completion have run, in that order.
void ProgressOverlay::hidden() {
  auto keep = weak_from_this().lock();
  if (removeOnHide_) removeFromSuperview();
  if (auto d = delegate_.lock()) d->overlayWasHidden(*this);
  if (completion_) {
    // Runs a copy, because the completion may itself call setCompletion and replace the function
    // being run.
    auto done = completion_;
    done();
  }
}

Size ProgressOverlay::indicatorSize() const {
  switch (mode_) {
    case ProgressOverlayMode::Text:
      return {};
    case ProgressOverlayMode::CustomView:
      return customView_ ? customView_->bounds().size : Size{};
    default:
      return {kIndicatorSide, kIndicatorSide};
  }
}

void ProgressOverlay::layoutSubviews() {
  const Rect b = bounds();
  // Four margins: two inside the box and two outside it. With a width of 320 and a margin of 20,
  // texts get up to 240 and make a box of up to 280.
  const double maxWidth = std::max(0.0, b.width() - 4 * margin_);
  const Size indicator = indicatorSize();
  Size label = labelText_.empty() ? Size{} : measureText(labelText_, label_->font(), 0, 1);
  label.width = std::min(label.width, maxWidth);
  const Size details =
      detailsText_.empty() ? Size{} : measureText(detailsText_, details_->font(), maxWidth);
  double width = std::max({indicator.width, label.width, details.width});
  double height = indicator.height;
  if (label.height > 0) height += (height > 0 ? kOverlayPadding : 0) + label.height;
  if (details.height > 0) height += (height > 0 ? kOverlayPadding : 0) + details.height;
  const double boxW = std::max(kMinBoxSide, width + 2 * margin_);
  const double boxH = std::max(kMinBoxSide, height + 2 * margin_);
  // With a margin of 20, a spinner and a label of 100 by 20, the content is 100 by 61 (37 + 4 +
  // 20) and the box 140 by 101. In an overlay of 320 by 480 with no offset it starts at 90, 189.5.
  box_ = {b.midX() - boxW / 2 + offset_.x, b.midY() - boxH / 2 + offset_.y, boxW, boxH};

  double y = box_.y() + margin_;
  const Rect indicatorRect{box_.midX() - indicator.width / 2, y, indicator.width, indicator.height};
  // In the two progress modes the indicator's place stays empty here, and draw fills it.
  spinner_->setHidden(mode_ != ProgressOverlayMode::Indeterminate);
  if (mode_ == ProgressOverlayMode::Indeterminate) spinner_->setFrame(indicatorRect);
  if (customView_) {
    customView_->setHidden(mode_ != ProgressOverlayMode::CustomView);
    customView_->setFrame(indicatorRect);
  }
  y += indicator.height;
  label_->setText(labelText_);
  label_->setHidden(labelText_.empty());
  if (label.height > 0) {
    y += indicator.height > 0 ? kOverlayPadding : 0;
    label_->setFrame({box_.midX() - label.width / 2, y, label.width, label.height});
    y += label.height;
  }
  details_->setText(detailsText_);
  details_->setHidden(detailsText_.empty());
  if (details.height > 0) {
    y += kOverlayPadding;
    details_->setFrame({box_.midX() - details.width / 2, y, details.width, details.height});
  }
}

void ProgressOverlay::draw(GraphicsContext& context, const Rect&) {
  if (dim_) context.fillRect(bounds(), Color::blackColor().withAlpha(0.4));
  // A box holding text is opaque: what lies under the overlay (a card's
  // text, say) would show through between the letters otherwise.
  const bool holdsText = !labelText_.empty() || !detailsText_.empty();
  context.fillRoundedRect(box_, 10, Color::blackColor().withAlpha(holdsText ? 1.0 : opacity_));
  if (mode_ != ProgressOverlayMode::Determinate && mode_ != ProgressOverlayMode::AnnularDeterminate)
    return;
  // The centre of the square that layoutSubviews reserved, so both must use the same margin and
  // side.
  const Point c{box_.midX(), box_.y() + margin_ + kIndicatorSide / 2};
  const double r = kIndicatorSide / 2 - 2;
  const double start = -M_PI / 2;
  if (mode_ == ProgressOverlayMode::AnnularDeterminate) {
    context.strokeArc(c, r, 0, 2 * M_PI, Color::whiteColor().withAlpha(0.1), 2);
    if (progress_ > 0)
      context.strokeArc(c, r, start, start + 2 * M_PI * progress_, Color::whiteColor(), 2, true);
    return;
  }
  context.strokeArc(c, r, 0, 2 * M_PI, Color::whiteColor(), 2);
  // With r at 16.5, the arc has radius 7.25 and width 14.5, so it reaches from the centre to 14.5,
  // just inside the ring. Progress of 0.25 sweeps from -pi/2 to 0.
  if (progress_ > 0) {
    // The pie: a thick arc of half the radius fills the sector.
    context.strokeArc(c, (r - 2) / 2, start, start + 2 * M_PI * progress_, Color::whiteColor(),
                      r - 2);
  }
}

}  // namespace platform::ui
