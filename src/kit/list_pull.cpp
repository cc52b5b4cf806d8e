/*
 * Turns a scroll view's offset, size and inset into a pull distance, and a distance into a phase.
 * The distance functions only read the scroll view; follow and reaches judge the number without
 * changing the tracker, so a caller can ask before it moves the phase with track or begin.
 */
#include "kit/list_pull.h"

#include <algorithm>

using platform::ui::ScrollView;

namespace list_pull {

double beyondTop(const ScrollView& scrollView) {
  return -scrollView.contentOffset().y;
}

double beyondRows(const ScrollView& scrollView) {
  const double content = scrollView.contentSize().height;
  // Short rows are measured against their own height: 300 points of rows in a 500-point view at
  // offset 0 give 0, while 1000 points of rows at offset 520 give 20.
  const double visible = std::min(scrollView.bounds().height(), content);
  return -(content - (scrollView.contentOffset().y + visible));
}

double beyondVisibleEnd(const ScrollView& scrollView) {
  return -(scrollView.contentSize().height -
           (scrollView.contentOffset().y + scrollView.bounds().height() -
            scrollView.contentInset().bottom));
}

double beyondContentEnd(const ScrollView& scrollView) {
  return scrollView.contentOffset().y + scrollView.bounds().height() -
         scrollView.contentSize().height;
}

double gapUnderRows(const ScrollView& scrollView) {
  const double h = scrollView.bounds().height();
  return h - std::min(h, scrollView.contentSize().height);
}

bool pushesPastEnd(const ScrollView& scrollView) {
  return scrollView.wheelPush().y > 0;
}

const std::string& Tracker::textOf(Phase phase) const {
  if (!hasMore_ && phase != Phase::Loading && !texts_.noMore.empty()) return texts_.noMore;
  switch (phase) {
    case Phase::Armed:
      return texts_.armed;
    case Phase::Loading:
      return texts_.loading;
    case Phase::Idle:
      break;
  }
  return texts_.idle;
}

bool Tracker::reaches(double d) const {
  return d > rule_.threshold || (d == rule_.threshold && rule_.releaseAtThreshold);
}

Phase Tracker::follow(double d) const {
  if (isLoading()) return phase_;
  if (d > rule_.threshold) return Phase::Armed;
  if (d < rule_.threshold) return Phase::Idle;
  // Holds falls through to the current phase: an armed pull that returns to exactly the threshold
  // stays armed, an idle one that just reaches it stays idle.
  switch (rule_.atThreshold) {
    case Rule::AtThreshold::Arms:
      return Phase::Armed;
    case Rule::AtThreshold::Disarms:
      return Phase::Idle;
    case Rule::AtThreshold::Holds:
      break;
  }
  return phase_;
}

}  // namespace list_pull
