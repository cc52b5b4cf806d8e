#include "kit/failure_state.h"

#include <algorithm>

#include "kit/form_parts.h"
#include "kit/look.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_roles.h"

namespace kit {

namespace {
constexpr double kButtonWidth = 140;
constexpr double kButtonHeight = 40;
constexpr double kGap = 16;
constexpr double kSideMargin = 20;
}  // namespace

FailureStateView::FailureStateView(const platform::ui::Rect& frame) : View(frame) {
  setBackgroundColor(look::background());
  setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                      platform::ui::kAutoresizingFlexibleHeight);
  reasonLabel_ = std::make_shared<platform::ui::Label>(platform::ui::Rect());
  reasonLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  reasonLabel_->setNumberOfLines(0);
  reasonLabel_->setFont(look::rowFont());
  reasonLabel_->setTextColor(look::valueText());
  addSubview(reasonLabel_);
  retryButton_ = makePrimaryButton(platform::ui::Rect(0, 0, kButtonWidth, kButtonHeight),
                                   kRetryText, "retryButton");
  retryButton_->addAction(platform::ui::kControlEventTouchUpInside,
                          [this](platform::ui::Control&) { retry(); });
  addSubview(retryButton_);
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget([this](platform::ui::GestureRecognizer&) { retry(); });
  addGestureRecognizer(tap);
}

void FailureStateView::setReason(std::string reason) {
  reason_ = std::move(reason);
  reasonLabel_->setText(reason_);
  setNeedsLayout();
}

void FailureStateView::retry() {
  // Held: the retry may take this view off its parent.
  auto keep = sharedAs<FailureStateView>();
  auto step = retry_;
  if (step) step();
}

void FailureStateView::layoutSubviews() {
  const auto b = bounds();
  const double width = std::max(0.0, b.width() - 2 * kSideMargin);
  // The reason wraps into all the room the retry button leaves; a long one
  // takes smaller print, and one that fits even so in no print shows as
  // many whole lines as there is room for, its last ending in "…": never a
  // line cut through.
  const double room = std::max(0.0, b.height() - kButtonHeight - 3 * kGap);
  reasonLabel_->setNumberOfLines(0);
  platform::ui::Size fits;
  for (double size : {17.0, 15.0, 13.0}) {
    reasonLabel_->setFont(look::rowFont().withSize(size));
    fits = reasonLabel_->sizeThatFits({width, 1e6});
    if (fits.height <= room) break;
  }
  double height = fits.height;
  if (height > room) {
    const double line = reasonLabel_->font().lineHeight();
    const int lines = std::max(1, static_cast<int>(room / line));
    reasonLabel_->setNumberOfLines(lines);
    height = reasonLabel_->sizeThatFits({width, 1e6}).height;
  }
  const double top = std::max(0.0, (b.height() - height - kGap - kButtonHeight) / 2);
  reasonLabel_->setFrame(platform::ui::Rect(kSideMargin, top, width, height));
  retryButton_->setFrame(platform::ui::Rect((b.width() - kButtonWidth) / 2, top + height + kGap,
                                            kButtonWidth, kButtonHeight));
}

namespace {

using platform::ui::Rect;
using platform::ui::View;

// A control a person can use, here or inside (not inside a list; a
// disabled one may hold one, as a note holds its close button).
bool holdsControl(const View& view) {
  if (!view.showsItself() || !view.isUserInteractionEnabled()) return false;
  if (dynamic_cast<const platform::ui::ScrollView*>(&view)) return false;
  if (auto* control = dynamic_cast<const platform::ui::Control*>(&view);
      control && control->isEnabled())
    return true;
  for (const auto& sub : view.subviews())
    if (holdsControl(*sub)) return true;
  return false;
}

// The part of the screen's view a failed answer fills: between the strips
// at its top and its foot that hold a control (tabs, a search field, a bar
// of buttons), each edge moved past one strip after the other.
Rect contentPart(const View& root, const View& state) {
  const Rect bounds = root.bounds();
  double top = bounds.y();
  double bottom = bounds.maxY();
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& sub : root.subviews()) {
      if (sub.get() == &state || sub->accessibilityViewIsModal()) continue;
      const Rect f = sub->frame();
      const bool strip = f.height() < bounds.height() / 2 && f.width() >= bounds.width() / 2;
      if (!strip || !holdsControl(*sub)) continue;
      if (f.y() <= top + 0.5 && f.maxY() > top + 0.5 && f.maxY() < bottom) {
        top = f.maxY();
        moved = true;
      } else if (f.maxY() >= bottom - 0.5 && f.y() < bottom - 0.5 && f.y() > top) {
        bottom = f.y();
        moved = true;
      }
    }
  }
  // A tab strip (an option bar under the screen's panel) chooses what the
  // answer fills: it stays in use, with what lies above it, wherever it is.
  for (const auto& sub : root.subviews()) {
    if (sub.get() == &state || !sub->showsItself() ||
        !(sub->accessibilityTraits() & platform::ui::kAccessibilityTraitTabBar))
      continue;
    const Rect f = sub->frame();
    if (f.maxY() > top && f.maxY() < bounds.y() + bounds.height() / 2 && f.maxY() < bottom)
      top = f.maxY();
  }
  return Rect(bounds.x(), top, bounds.width(), std::max(0.0, bottom - top));
}

}  // namespace

void FailureState::answerFailed(const std::string& reason, std::function<void()> retry,
                                std::optional<int> part) {
  failures_[part.value_or(shownPart_)] = {reason, std::move(retry)};
  place();
}

void FailureState::failureOver(std::optional<int> part) {
  failures_.erase(part.value_or(shownPart_));
  place();
}

void FailureState::allOver() {
  failures_.clear();
  place();
}

void FailureState::showPart(int part) {
  shownPart_ = part;
  place();  // in front again: the part's own views may have come in front of it
}

void FailureState::place() {
  const auto failure = failures_.find(shownPart_);
  if (failure == failures_.end()) {
    screen_.setFailedAnswer(std::nullopt);
    if (view_) view_->setHidden(true);
    return;
  }
  auto parent = screen_.view();
  if (!view_) view_ = std::make_shared<FailureStateView>(parent->bounds());
  view_->setReason(failure->second.reason);
  view_->setRetry(failure->second.retry);
  view_->setHidden(false);
  screen_.setFailedAnswer(
      platform::ui::ViewController::FailedAnswer{failure->second.reason, kRetryText, view_});
  view_->removeFromSuperview();
  view_->setFrame(frame_.value_or(contentPart(*parent, *view_)));
  // In front of the content, behind the first pop-up open over it.
  for (const auto& sub : parent->subviews())
    if (sub->accessibilityViewIsModal() && sub->showsItself())
      return parent->insertSubviewBelow(view_, sub);
  parent->addSubview(view_);
}

FailureState& failureState(platform::ui::ViewController& screen) {
  return screen.kept<FailureState>();
}

}  // namespace kit
