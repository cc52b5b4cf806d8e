/*
 * Shows a short text in a rounded box when its turn in the alert queue comes. Both ways of showing
 * go through showInLine, which hands the queue a show step and a hide step. The steps hold the
 * toast weakly, so waiting in the queue does not keep it alive. Text, size and position are
 * applied inside the show step, not when the call is made.
 */
#include "kit/tip_view.h"

#include "kit/alert_queue.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

namespace {

std::shared_ptr<Label> makeTextLabel(const Rect& frame, const std::string& text) {
  auto label = std::make_shared<Label>(frame);
  label->setFont(Font::systemFont(13));
  label->setTextColor(Color::whiteColor());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setNumberOfLines(1);
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<TipView> TipView::make(const Rect& frame) {
  auto tip = std::make_shared<TipView>(frame);
  // The label is set after construction and covers the given frame; showWithTitle later changes
  // its text, while placeOnView adds a label of its own.
  tip->tipContentLabel_ = makeTextLabel(Rect(0, 0, frame.width(), frame.height()), "");
  tip->addSubview(tip->tipContentLabel_);
  tip->applyLook();
  tip->setHidden(true);
  return tip;
}

void TipView::applyLook() {
  setBackgroundColor(Color::grayColor());
  layer().setCornerRadius(5);
}

void TipView::showInLine(const std::string& text, double seconds, std::function<void()> show) {
  std::weak_ptr<TipView> weak = sharedAs<TipView>();
  kit::queueToast({.text = text,
                   .seconds = seconds,
                   .show =
                       [weak, show = std::move(show)] {
                         // Tells the queue whether anything was shown: false when the toast has
                         // gone by its turn, and then the show step is not run.
                         if (!weak.lock()) return false;
                         show();
                         return true;
                       },
                   .hide =
                       [weak] {
                         if (auto tip = weak.lock()) tip->hiddenSelf();
                       }});
}

void TipView::showWithTitle(const std::string& text) {
  std::weak_ptr<TipView> weak = sharedAs<TipView>();
  showInLine(text, kTitleShowSeconds, [weak, text] {
    auto tip = weak.lock();
    if (!tip) return;
    if (tip->tipContentLabel_) tip->tipContentLabel_->setText(text);
    tip->setHidden(false);
  });
}

void TipView::hiddenSelf() {
  setHidden(true);
}

void TipView::showOnView(const platform::ui::ViewPtr& view, float distance, const std::string& text,
                         bool animation) {
  std::weak_ptr<TipView> weak = sharedAs<TipView>();
  // The parent is held weakly too, so a queued toast does not prolong the life of a closed
  // screen's view.
  std::weak_ptr<platform::ui::View> on = view;
  showInLine(text, kPlacedShowSeconds, [weak, on, distance, text, animation] {
    if (auto tip = weak.lock()) tip->placeOnView(on.lock(), distance, text, animation);
  });
}

void TipView::placeOnView(const platform::ui::ViewPtr& view, float distance,
                          const std::string& text, bool animation) {
  setHidden(false);
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // Measured against the screen's width as one line with its tail cut, so a long text is bounded
  // by that width before the margin is added.
  const double w = platform::ui::measureText(text, Font::systemFont(13), screenWidth, 1,
                                             platform::ui::LineBreakMode::TruncateTail)
                       .width;
  // The extra 30 leaves 15 points on either side of the centred text: a text 100 wide gets a box
  // of 130 by 30. The size must be set before the label below takes its bounds.
  setFrame(Rect(0, 0, w + 30, kHeight));
  // Read when the toast shows, so a parent resized during the wait is measured as it is now. A
  // parent that has gone counts as 0 by 0 and nothing is added to it.
  const double W = view ? view->frame().width() : 0;
  const double H = view ? view->frame().height() : 0;
  // The start of the slide has to be in place before the animation. In a parent of 320 by 480 with
  // a distance of 100, the centre goes from (160, 490) to (160, 380).
  if (animation) setCenter({W / 2, H + 10});
  addSubview(makeTextLabel(bounds(), text));
  applyLook();
  if (view) {
    auto self = sharedAs<View>();
    view->addSubview(self);
    view->bringSubviewToFront(self);
  }
  const platform::ui::Point target{W / 2, H - distance};
  if (animation)
    View::animate(kSlideDuration, 0, platform::ui::kAnimationOptionNone,
                  [&] { setCenter(target); });
  else
    setCenter(target);
}
