#pragma once

#include <memory>

#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// What a RefreshControl tells the view that shows its state at the top or
// the bottom of a scroll view.
class RefreshViewDelegate {
 public:
  virtual ~RefreshViewDelegate() = default;
  // Lay out again after a size change.
  virtual void resetLayoutSubViews() = 0;
  // The pull has passed the threshold: a release now engages.
  virtual void canEngageRefresh() = 0;
  // The pull went back under the threshold.
  virtual void didDisengageRefresh() = 0;
  virtual void startRefreshing() = 0;
  virtual void finishRefreshing() = 0;
};

// The grey spinner of the state views (red, green and blue 174/255).
platform::ui::Color refreshSpinnerColor();

// The top state view: arrow "pull_refresh.png" left of the middle, a prompt
// to its right, a spinner in the arrow's place while refreshing. Prompts:
// "下拉刷新" (reset, arrow upright), "松开刷新" (armed, arrow half-turned),
// "正在加载..." (refreshing, arrow hidden, spinner running).
class RefreshTopView : public platform::ui::View, public RefreshViewDelegate {
 public:
  static constexpr const char* kArrowName = "pull_refresh.png";
  static constexpr double kTurnDuration = 0.25;

  static std::shared_ptr<RefreshTopView> make(const platform::ui::Rect& frame);

  void resetViews();
  void resetLayoutSubViews() override;
  void canEngageRefresh() override;
  void didDisengageRefresh() override { resetViews(); }
  void startRefreshing() override;
  void finishRefreshing() override { resetViews(); }
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const {
    return activityIndicatorView_;
  }
  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::Label>& promptLabel() const { return promptLabel_; }

  explicit RefreshTopView(const platform::ui::Rect& frame) : View(frame) {}

 private:
  void initViews();
  void turn(double angle);

  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> promptLabel_;
};

// The bottom state view: a prompt across the top 45 points ("上拉加载更多",
// armed "松开即可加载"); while loading the prompt gives way to a spinner and
// "正在加载..." beside it.
class RefreshBottomView : public platform::ui::View, public RefreshViewDelegate {
 public:
  static constexpr double kPromptHeight = 45;
  static constexpr double kLayoutDuration = 0.25;

  static std::shared_ptr<RefreshBottomView> make(const platform::ui::Rect& frame);

  void resetViews();
  // Lays the subviews out again inside a 0.25-second animation.
  void resetLayoutSubViews() override;
  void canEngageRefresh() override;
  void didDisengageRefresh() override { resetViews(); }
  void startRefreshing() override;
  void finishRefreshing() override { resetViews(); }
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const {
    return activityIndicatorView_;
  }
  const std::shared_ptr<platform::ui::Label>& loadingLabel() const { return loadingLabel_; }
  const std::shared_ptr<platform::ui::Label>& promptLabel() const { return promptLabel_; }

  explicit RefreshBottomView(const platform::ui::Rect& frame) : View(frame) {}

 private:
  void initViews();
  void placeSubviews();

  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<platform::ui::Label> promptLabel_;
};

// A third state view: the arrow picture alone, centred, turning half a turn
// when armed and replaced by a spinning ring ("pull_loading@2x.png", one
// turn in 0.3 s without end, under the key "rotationAnimation") while
// refreshing.
class RefreshView : public platform::ui::View, public RefreshViewDelegate {
 public:
  static constexpr const char* kArrowName = "pull_refresh.png";
  static constexpr const char* kLoadingName = "pull_loading@2x.png";
  static constexpr const char* kRotationKey = "rotationAnimation";

  static std::shared_ptr<RefreshView> make(const platform::ui::Rect& frame);

  void resetViews();
  void resetLayoutSubViews() override { setNeedsLayout(); }
  void canEngageRefresh() override;
  void didDisengageRefresh() override { resetViews(); }
  void startRefreshing() override;
  void finishRefreshing() override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }

  explicit RefreshView(const platform::ui::Rect& frame) : View(frame) {}

 private:
  void initViews();

  std::shared_ptr<platform::ui::ImageView> imageView_;
};
