/*
 * Builds and runs the header shown above a table's rows while the list is pulled down. The shared
 * base judges the pull and calls back in here for the distance, the look of a new state and the
 * trigger, which goes on to the delegate. The delegate is also asked for the last refresh date,
 * both when a drag begins and when the state becomes normal, and its answer decides the
 * last-update text and where the status label sits.
 */
#include "kit/drag_refresh_header_view.h"

#include <cstdio>
#include <numbers>

#include "platform/foundation/run_loop.h"
#include "platform/ui/font.h"

using platform::ui::Color;
using platform::ui::ImagePtr;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Transform;

// The order matters: setState(kNormal) reaches applyState, which uses the status label, arrow and
// spinner that buildCommon makes. No delegate is set yet, so the header starts without a date and
// its status label moves from h - 48 to h - 38.
std::shared_ptr<DragRefreshHeaderView> DragRefreshHeaderView::make(const Rect& frame) {
  auto header = std::make_shared<DragRefreshHeaderView>(frame);
  const double w = frame.width(), h = frame.height();
  auto last = std::make_shared<Label>(Rect(0, h - 30, w, 20));
  last->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
  last->setFont(platform::ui::Font::systemFont(12));
  last->setShadowOffset({0, 1});
  last->setBackgroundColor(Color::clearColor());
  last->setTextAlignment(platform::ui::TextAlignment::Center);
  header->addSubview(last);
  header->lastUpdatedLabel_ = last;
  header->buildCommon({0, h - 48, w, 20}, {25, h - 65, 30, 55}, {25, h - 38, 20, 20});
  header->setState(kNormal);
  header->setBackgroundColor(std::nullopt, std::nullopt, nullptr);
  return header;
}

void DragRefreshHeaderView::setBackgroundColor(const std::optional<Color>& background,
                                               const std::optional<Color>& textColor,
                                               const ImagePtr& arrow) {
  DragPullView::setBackgroundColor(background, textColor, arrow);
  if (lastUpdatedLabel_) applyTextColor(*lastUpdatedLabel_, textColor.value_or(defaultTextColor()));
}

// The division truncates toward zero: 3599 s gives 59 minutes, 5400 s gives 1 hour and 172800 s
// gives 2 days. Below a minute it reads 0 minutes.
std::string DragRefreshHeaderView::lastUpdatedText(double elapsedSeconds) {
  const char* format;
  long n;
  if (elapsedSeconds < 3600) {
    n = static_cast<long>(elapsedSeconds / 60);
    format = n == 1 ? "Updated %ld minute ago" : "Updated %ld minutes ago";
  } else if (elapsedSeconds < 86400) {
    n = static_cast<long>(elapsedSeconds / 3600);
    format = n == 1 ? "Updated %ld hour ago" : "Updated %ld hours ago";
  } else {
    n = static_cast<long>(elapsedSeconds / 86400);
    format = n == 1 ? "Updated %ld day ago" : "Updated %ld days ago";
  }
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

void DragRefreshHeaderView::refreshLastUpdatedDate() {
  if (!lastUpdatedLabel_) return;
  std::optional<double> date;
  if (auto d = delegate()) date = d->dragRefreshHeaderDataSourceLastUpdated(*this);
  const double w = bounds().width(), h = bounds().height();
  if (date) {
    lastUpdatedLabel_->setText(lastUpdatedText(platform::RunLoop::main().now() - *date));
    statusLabel_->setFrame({0, h - 48, w, 20});
  } else {
    lastUpdatedLabel_->setText("");
    statusLabel_->setFrame({0, h - 38, w, 20});
  }
}

void DragRefreshHeaderView::dragRefreshScrollViewWillBeginDragging(ScrollView&) {
  refreshLastUpdatedDate();
}

double DragRefreshHeaderView::pulledDistance(const ScrollView& scrollView) const {
  return list_pull::beyondTop(scrollView);
}

void DragRefreshHeaderView::tellTrigger() {
  if (auto d = delegate()) d->dragRefreshHeaderDidTriggerRefresh(*this);
}

void DragRefreshHeaderView::applyState(int newState) {
  const Transform halfTurn = Transform::rotation(std::numbers::pi);
  switch (newState) {
    case kPulling:
      turnArrow(halfTurn, true);
      break;
    case kNormal:
      // state() still holds the old state here, which is how a turn back from pulling is told from
      // the end of a loading.
      if (state() == kPulling) turnArrow(Transform::identity(), true);
      arrowImage_->setHidden(false);
      turnArrow(Transform::identity(), false);
      activityView_->stopAnimating();
      refreshLastUpdatedDate();
      break;
    case kLoading:
      arrowImage_->setHidden(true);
      activityView_->startAnimating();
      break;
    default:
      break;
  }
}
