/*
 * Builds a strip with one centred title and pages through its titles. Each page step moves
 * currentIndex_, then updates the title and the dot images, and tells the delegate last, so the
 * delegate finds the strip already up to date.
 */
#include "manage/trend_instructions_view.h"

#include "kit/color_process.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

std::shared_ptr<TrendInstructionsView> TrendInstructionsView::initWithTitles(
    std::vector<std::string> titles, const platform::ui::Rect& frame) {
  auto strip = std::make_shared<TrendInstructionsView>(frame);
  strip->titleArr_ = std::move(titles);
  const double w = frame.width(), h = frame.height();
  // The width leaves 110 free on each side once the label is centred.
  strip->titleL_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(0, 0, w - 220, 25));
  strip->titleL_->setCenter({w / 2, h / 2});
  strip->titleL_->setBackgroundColor(platform::ui::Color::clearColor());
  strip->titleL_->setFont(platform::ui::Font::systemFont(15));
  strip->titleL_->setTextAlignment(platform::ui::TextAlignment::Center);
  strip->titleL_->setTextColor(Color_Process::colorWithHexString("#897e72"));
  if (!strip->titleArr_.empty()) strip->titleL_->setText(strip->titleArr_.front());
  strip->addSubview(strip->titleL_);
  return strip;
}

void TrendInstructionsView::changeIndexPath(platform::ui::Control& sender) {
  // Paging runs over the dot buttons; without one per title there is
  // nothing to page to.
  const int dots = static_cast<int>(instructionButs_.size());
  if (dots == 0 || titleArr_.empty()) return;
  // With three dots, forward from 2 gives 3 and wraps to 0; back from 0 gives -1 and wraps to 2.
  int index = currentIndex_ + (sender.restorationIdentifier() == "toright" ? 1 : -1);
  if (index >= dots) index = 0;
  if (index < 0) index = dots - 1;
  currentIndex_ = index;
  platform::log("currentIndex::" + std::to_string(index));
  // Dots may outnumber titles; past the last title the old text stays while the index and dots
  // still move.
  if (static_cast<size_t>(index) < titleArr_.size()) titleL_->setText(titleArr_[index]);
  // Dots are matched by tag, not by position, so their tags must run from 0 in paging order.
  for (const auto& dot : instructionButs_)
    dot->setBackgroundImage(
        platform::ui::Image::named(dot->tag() == index ? "flow_point_s.png" : "flow_point_us.png"));
  if (auto delegate = delegate_.lock()) delegate->directionButtonPressed(sender, index);
}
