#pragma once

#include <memory>

#include "kit/drag_pull_view.h"

class DragLoadMoreFooterView;

// Told when the agent has released the list far enough beyond its end.
class DragLoadMoreFooterDelegate {
 public:
  virtual ~DragLoadMoreFooterDelegate() = default;
  virtual void dragLoadMoreFooterDidTriggerLoadMore(DragLoadMoreFooterView& footer) = 0;
};

// The load-more footer under a table's rows. It measures the pull from the
// bottom edge of the rows, or from the bottom of the visible area when the
// rows are shorter than the table:
//   gap = bounds height - min(bounds height, content height)
//   offset from bottom = content height - (offset y + min(bounds height, content height))
// which is 0 at rest at the end of the rows and negative by the points the
// list is pulled up beyond it. Texts: "释放加载更多..." (pulling),
// "上拉加载更多..." (normal, arrow half-turned), "加载中..." (loading, arrow
// hidden, spinner running). The open inset while loading is gap + 60 at
// the bottom. A desktop's wheel turned on past the end of a list resting
// there loads as a release beyond the trigger distance does.
class DragLoadMoreFooterView : public DragPullView {
 public:
  static constexpr const char* kTextPulling = "释放加载更多...";
  static constexpr const char* kTextNormal = "上拉加载更多...";
  static constexpr const char* kTextLoading = "加载中...";

  // Status label (0, 20, w, 20), arrow (25, 10, 30, 55), spinner (25, 22,
  // 20, 20); state normal, the default background, black text and the
  // default arrow.
  static std::shared_ptr<DragLoadMoreFooterView> make(const platform::ui::Rect& frame);

  static double visibleTableHeightDiffWithBoundsHeight(const platform::ui::ScrollView& scrollView);
  static double scrollViewOffsetFromBottom(const platform::ui::ScrollView& scrollView);

  std::shared_ptr<DragLoadMoreFooterDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DragLoadMoreFooterDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  explicit DragLoadMoreFooterView(const platform::ui::Rect& frame)
      : DragPullView(frame, {kTextNormal, kTextPulling, kTextLoading, ""}) {}

 protected:
  double pulledDistance(const platform::ui::ScrollView& scrollView) const override;
  double insetExtra(const platform::ui::ScrollView& scrollView) const override;
  bool pushedAtEdge(const platform::ui::ScrollView& scrollView) const override;
  double edgeInset(const platform::ui::EdgeInsets& insets) const override { return insets.bottom; }
  void setEdgeInset(platform::ui::EdgeInsets& insets, double value) const override {
    insets.bottom = value;
  }
  double scrollOnDistance() const override { return kTriggerDistance; }
  void tellTrigger() override;
  void applyState(int newState) override;

 private:
  std::weak_ptr<DragLoadMoreFooterDelegate> delegate_;
};
