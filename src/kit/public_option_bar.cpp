/*
 * Builds a bar of option buttons side by side and keeps at most one of them selected. The options
 * are numbered from 1 by tag, and the bar finds them by that tag instead of keeping a list. A tap
 * and a selection from code both go through OnclickOption(), which updates the buttons and then
 * tells the delegate.
 */
#include "kit/public_option_bar.h"

#include <string>

#include "kit/color_process.h"
#include "kit/kit_geometry.h"
#include "kit/net_activity.h"
#include "kit/option_tile.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

using platform::ui::Button;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::kControlStateHighlighted;
using platform::ui::kControlStateNormal;
using platform::ui::kControlStateSelected;
using platform::ui::Rect;
using platform::ui::View;

std::shared_ptr<publicOptionBar> publicOptionBar::make(
    const Rect& frame, const std::vector<OptionModuleClass>& records) {
  platform::log("publicOptionBar frame", platform::ui::toString(frame));
  auto bar = std::make_shared<publicOptionBar>(frame);
  // It switches what its screen shows: the request overlay lets it through.
  kit::keepLiveDuringWait(bar);
  if (records.empty()) return bar;
  const double w = cellWidth(frame.width(), static_cast<long long>(records.size()));
  const double h = frame.height();
  auto normalBack = Image::named("OptionDefaultBack");
  if (normalBack) normalBack = normalBack->stretchable(1, 5);
  auto selectBack = Image::named("optionSelectBack");
  if (selectBack) selectBack = selectBack->stretchable(2, 2);
  std::weak_ptr<publicOptionBar> weakBar = bar;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& record = records[i];
    // The last button is 2 points wider than the others: with four cells of 80 points it runs from
    // 240 to 322.
    const double width = i + 1 == records.size() ? w + 2 : w;
    auto button =
        makeOptionButton(records[i], static_cast<int64_t>(i) + 1, 15, Rect(w * i, 0, width, h));
    button->setImage(Image::named(record.selectImageName), kControlStateHighlighted);
    button->setImageEdgeInsets(EdgeInsets{0, -5, 0, 0});
    button->setBackgroundImage(normalBack, kControlStateNormal);
    button->setBackgroundImage(selectBack, kControlStateHighlighted);
    button->setBackgroundImage(selectBack, kControlStateSelected);
    // The button keeps this action, so a strong pointer to itself would keep it alive for good.
    // The bar is held weakly too, since it owns the button.
    std::weak_ptr<Button> weakButton = button;
    button->addAction(
        platform::ui::kControlEventTouchUpInside,
        [weakBar, weakButton](platform::ui::Control&) {
          auto self = weakBar.lock();
          if (self) self->OnclickOption(weakButton.lock());
        },
        bar.get());
    bar->addSubview(button);
  }
  return bar;
}

// Counts tags 1, 2, 3 and so on up to the first one without a button, so the tags must have no
// gap. The cast is there because viewWithTag() is not const.
int publicOptionBar::tabCount() const {
  auto& bar = const_cast<publicOptionBar&>(*this);
  int options = 0;
  while (std::dynamic_pointer_cast<Button>(bar.viewWithTag(options + 1))) ++options;
  return options;
}

// The result counts from 0 while tags count from 1: a selected button with tag 3 gives 2. With
// nothing selected it is -1.
int publicOptionBar::currentTab() const {
  auto& bar = const_cast<publicOptionBar&>(*this);
  for (int option = 1; option <= tabCount(); ++option)
    if (auto button = std::dynamic_pointer_cast<Button>(bar.viewWithTag(option));
        button && button->isSelected())
      return option - 1;
  return -1;
}

// Takes a tag, counted from 1, not an index as currentTab() returns. The delegate is told just as
// after a tap. A tag without a button deselects the whole bar and reports 0.
void publicOptionBar::setButtonDefaultSelect(int64_t option) {
  OnclickOption(std::dynamic_pointer_cast<Button>(viewWithTag(option)));
}

void publicOptionBar::OnclickOption(const std::shared_ptr<Button>& button) {
  for (const auto& subview : subviews()) {
    auto candidate = std::dynamic_pointer_cast<Button>(subview);
    if (!candidate) continue;
    const bool same = candidate == button;
    platform::log("publicOptionBar compare", std::to_string(candidate->tag()) +
                                                 (same ? " == " : " != ") +
                                                 std::to_string(button ? button->tag() : 0));
    if (same) {
      if (!candidate->isSelected()) candidate->setSelected(true);
    } else {
      candidate->setSelected(false);
    }
  }
  auto delegate = delegate_.lock();
  if (!delegate) return;
  const int64_t tag = button ? button->tag() : 0;
  // Runs the delegate inside the animation block, so view changes it makes there are animated. The
  // block captures locals by reference and must therefore run before this method returns. A tap on
  // the option already selected is reported again.
  View::animate(kDelegateAnimationDuration, [&] { delegate->OnclickOptionBarTag(tag); });
}

// Refuses each recogniser that asks the bar, which leaves the touches to the buttons.
bool publicOptionBar::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer&) {
  platform::log("publicOptionBar gestureRecognizerShouldBegin", "refused");
  return false;
}
