#include "kit/failure_state.h"

#include <algorithm>

#include "kit/form_parts.h"
#include "kit/look.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view_controller.h"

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
  const auto fits = reasonLabel_->sizeThatFits({width, b.height()});
  const double height = std::min(fits.height, std::max(0.0, b.height() / 2));
  const double top = std::max(0.0, (b.height() - height - kGap - kButtonHeight) / 2);
  reasonLabel_->setFrame(platform::ui::Rect(kSideMargin, top, width, height));
  retryButton_->setFrame(platform::ui::Rect((b.width() - kButtonWidth) / 2, top + height + kGap,
                                            kButtonWidth, kButtonHeight));
}

void FailureStateHost::answerFailed(const std::string& reason, std::function<void()> retry) {
  if (auto* screen = dynamic_cast<platform::ui::ViewController*>(this))
    screen->setFailedAnswer(platform::ui::ViewController::FailedAnswer{reason, kRetryText});
  showFailureState(reason, std::move(retry));
}

void FailureStateHost::failureOver() {
  if (auto* screen = dynamic_cast<platform::ui::ViewController*>(this))
    screen->setFailedAnswer(std::nullopt);
  hideFailureState();
}

void showFailureStateOn(platform::ui::View& parent, std::shared_ptr<FailureStateView>& slot,
                        const std::string& reason, std::function<void()> retry) {
  if (!slot) slot = std::make_shared<FailureStateView>(parent.bounds());
  slot->setFrame(parent.bounds());
  slot->setReason(reason);
  slot->setRetry(std::move(retry));
  slot->setHidden(false);
  parent.addSubview(slot);  // in front of the rest
}

}  // namespace kit
