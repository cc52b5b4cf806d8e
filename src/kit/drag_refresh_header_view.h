#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/drag_pull_view.h"

class DragRefreshHeaderView;

// Told when the agent has released the list far enough above its top; asked
// for the date of the last refresh.
class DragRefreshHeaderDelegate {
 public:
  virtual ~DragRefreshHeaderDelegate() = default;
  virtual void dragRefreshHeaderDidTriggerRefresh(DragRefreshHeaderView& header) = 0;
  // Seconds since 1970 of the last refresh; no value: not known.
  virtual std::optional<double> dragRefreshHeaderDataSourceLastUpdated(
      DragRefreshHeaderView& /*header*/) {
    return std::nullopt;
  }
};

// The pull-down header above a table's rows. It measures the pull by the
// content offset (negative while pulled down). Texts: "Release to
// refresh..." (pulling, arrow half-turned), "Pull down to refresh..."
// (normal), "加载中..." (loading); the last-update line tells how long ago
// the delegate's date is. The open inset while loading is 60 at the top.
class DragRefreshHeaderView : public DragPullView {
 public:
  static constexpr const char* kTextPulling = "Release to refresh...";
  static constexpr const char* kTextNormal = "Pull down to refresh...";
  static constexpr const char* kTextLoading = "加载中...";

  // For a frame w x h: last-update label (0, h - 30, w, 20), status label
  // (0, h - 48, w, 20), arrow (25, h - 65, 30, 55), spinner (25, h - 38, 20,
  // 20); state normal, the default colours and arrow.
  static std::shared_ptr<DragRefreshHeaderView> make(const platform::ui::Rect& frame);

  // The text of the last-update line for a refresh `elapsedSeconds` ago:
  // "Updated %ld minute(s) ago" below an hour, "... hour(s) ago" below a
  // day, "... day(s) ago" beyond, filled with the whole units elapsed.
  static std::string lastUpdatedText(double elapsedSeconds);

  // Asks the delegate for the date and shows how long ago it is (no text
  // without a date); the status label moves up to make room for it.
  void refreshLastUpdatedDate();
  void dragRefreshScrollViewWillBeginDragging(platform::ui::ScrollView& scrollView);

  using DragPullView::setBackgroundColor;
  void setBackgroundColor(const std::optional<platform::ui::Color>& background,
                          const std::optional<platform::ui::Color>& textColor,
                          const platform::ui::ImagePtr& arrow) override;

  const std::shared_ptr<platform::ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  std::shared_ptr<DragRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DragRefreshHeaderDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  explicit DragRefreshHeaderView(const platform::ui::Rect& frame)
      : DragPullView(frame, {kTextNormal, kTextPulling, kTextLoading, ""}) {}

 protected:
  double pulledDistance(const platform::ui::ScrollView& scrollView) const override;
  double edgeInset(const platform::ui::EdgeInsets& insets) const override { return insets.top; }
  void setEdgeInset(platform::ui::EdgeInsets& insets, double value) const override {
    insets.top = value;
  }
  double scrollOnDistance() const override { return -kTriggerDistance; }
  void tellTrigger() override;
  void applyState(int newState) override;

 private:
  std::shared_ptr<platform::ui::Label> lastUpdatedLabel_;
  std::weak_ptr<DragRefreshHeaderDelegate> delegate_;
};
