#include "customers/revision_select_view.h"

using platform::ui::Rect;

std::shared_ptr<CustomerView> Revision_SelectView::initWithFrame(
    const Rect& frame, const std::vector<std::string>& titles) {
  auto strip = CustomerView::make(frame, titles);
  if (auto line = strip->lineView()) {
    const Rect f = line->frame();
    line->setFrame(Rect(f.x(), f.y(), f.width() - 15, f.height()));
  }
  // Tab n moves (n - 1) x 10 points left; the first two lose 10 points of
  // width, the third gains 20.
  const double moves[] = {0, -10, -20};
  const double growths[] = {-10, -10, 20};
  for (int tag = 1; tag <= 3; ++tag) {
    auto tab = strip->viewWithTag(tag);
    if (!tab) continue;
    const Rect f = tab->frame();
    tab->setFrame(Rect(f.x() + moves[tag - 1], f.y(), f.width() + growths[tag - 1], f.height()));
  }
  return strip;
}
