#include "kit/drag_load_more_footer_view.h"

#include <algorithm>
#include <numbers>

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Transform;

std::shared_ptr<DragLoadMoreFooterView> DragLoadMoreFooterView::make(const Rect& frame) {
  auto footer = std::make_shared<DragLoadMoreFooterView>(frame);
  const double w = frame.width();
  footer->buildCommon({0, 20, w, 20}, {25, 10, 30, 55}, {25, 22, 20, 20});
  footer->setState(kNormal);
  footer->setBackgroundColor(std::nullopt, Color::blackColor(), nullptr);
  return footer;
}

double DragLoadMoreFooterView::visibleTableHeightDiffWithBoundsHeight(
    const ScrollView& scrollView) {
  const double h = scrollView.bounds().height();
  return h - std::min(h, scrollView.contentSize().height);
}

double DragLoadMoreFooterView::scrollViewOffsetFromBottom(const ScrollView& scrollView) {
  const double content = scrollView.contentSize().height;
  const double visible = std::min(scrollView.bounds().height(), content);
  return content - (scrollView.contentOffset().y + visible);
}

double DragLoadMoreFooterView::pulledDistance(const ScrollView& scrollView) const {
  return -scrollViewOffsetFromBottom(scrollView);
}

double DragLoadMoreFooterView::insetExtra(const ScrollView& scrollView) const {
  return visibleTableHeightDiffWithBoundsHeight(scrollView);
}

void DragLoadMoreFooterView::tellTrigger() {
  if (auto d = delegate()) d->dragLoadMoreFooterDidTriggerLoadMore(*this);
}

void DragLoadMoreFooterView::applyState(int newState) {
  const Transform halfTurn = Transform::rotation(std::numbers::pi);
  switch (newState) {
    case kPulling:
      statusLabel_->setText(kTextPulling);
      turnArrow(Transform::identity(), true);
      break;
    case kNormal:
      if (state_ == kPulling) turnArrow(halfTurn, true);
      statusLabel_->setText(kTextNormal);
      activityView_->stopAnimating();
      arrowImage_->setHidden(false);
      turnArrow(halfTurn, false);
      break;
    case kLoading:
      statusLabel_->setText(kTextLoading);
      activityView_->startAnimating();
      arrowImage_->setHidden(true);
      break;
    default:
      break;
  }
}
