#pragma once

#include <memory>
#include <optional>

#include "kit/list_pull.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

// What the pull header and the load-more footer of a DragRefreshTableView
// have in common: a status label, an arrow (shown aspect-fit), a grey
// spinner, the three states and the measure of a pull beyond the table's
// edge. Each subclass measures from its own edge (the header from the top,
// the footer from the bottom of the rows) and holds the scroll view open on
// that side while it loads.
//
// States: kPulling (pulled 65 points or more: releasing now triggers),
// kNormal and kLoading, judged by the list pull engine. A release 65 points
// or more beyond the edge while not loading tells the delegate and starts
// loading; while loading the open inset follows the pull up to 60 points.
class DragPullView : public platform::ui::View {
 public:
  static constexpr int kPulling = 0;
  static constexpr int kNormal = 1;
  static constexpr int kLoading = 2;
  static constexpr double kTriggerDistance = 65;
  static constexpr double kLoadingInset = 60;
  static constexpr double kArrowTurnDuration = 0.18;
  static constexpr double kOpenDuration = 0.2;
  static constexpr double kCloseDuration = 0.3;

  // The colours and picture both views show when nobody sets them.
  static platform::ui::Color defaultBackgroundColor();
  static platform::ui::Color defaultTextColor();
  static constexpr const char* kDefaultArrowName = "blueArrow.png";

  int state() const { return static_cast<int>(pull_.phase()); }
  bool isLoading() const { return pull_.isLoading(); }
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const {
    return activityView_;
  }

  using View::setBackgroundColor;
  // The background (or the default blue-grey), the labels' text colour (or
  // the default slate, each label's shadow the same at alpha 0.1) and the
  // arrow (or blueArrow.png).
  virtual void setBackgroundColor(const std::optional<platform::ui::Color>& background,
                                  const std::optional<platform::ui::Color>& textColor,
                                  const platform::ui::ImagePtr& arrow);
  // Moves to a state: its text, the subclass's arrow and spinner; then the
  // state is stored.
  void setState(int state);

  void dragRefreshScrollViewDidScroll(platform::ui::ScrollView& scrollView);
  void dragRefreshScrollViewDidEndDragging(platform::ui::ScrollView& scrollView);
  // The wheel turned on past an edge where the list rests: at this view's
  // edge, as a release beyond the trigger distance.
  void dragRefreshScrollViewDidWheelPastEdge(platform::ui::ScrollView& scrollView);
  void startAnimatingWithScrollView(platform::ui::ScrollView& scrollView);
  // Loading ends: the inset closes, and a list resting in it comes back to
  // its edge.
  void dragRefreshScrollViewDataSourceDidFinishedLoading(platform::ui::ScrollView& scrollView);

  // The texts of the states: normal, pulling and loading.
  DragPullView(const platform::ui::Rect& frame, list_pull::Texts texts)
      : View(frame), pull_(kRule, std::move(texts), list_pull::Phase::Armed) {}

 protected:
  // 65 points arm the view (exactly 65 leaves the state as it is); a release
  // at 65 triggers.
  static constexpr list_pull::Rule kRule{kTriggerDistance, list_pull::Rule::AtThreshold::Holds,
                                         true};

  // Builds the status label, the arrow and the spinner at those frames.
  void buildCommon(const platform::ui::Rect& statusFrame, const platform::ui::Rect& arrowFrame,
                   const platform::ui::Rect& spinnerFrame);
  // Points the list is pulled beyond this view's edge (negative: not that
  // far, or pulled the other way).
  virtual double pulledDistance(const platform::ui::ScrollView& scrollView) const = 0;
  // Room under a list shorter than the table that the open inset adds (the
  // footer's gap; 0 for the header).
  virtual double insetExtra(const platform::ui::ScrollView& /*scrollView*/) const { return 0; }
  virtual double edgeInset(const platform::ui::EdgeInsets& insets) const = 0;
  virtual void setEdgeInset(platform::ui::EdgeInsets& insets, double value) const = 0;
  // Whether the wheel's push (ScrollView::wheelPush) is at this view's edge
  // (only the footer's: the wheel refreshes nothing at the top).
  virtual bool pushedAtEdge(const platform::ui::ScrollView& /*scrollView*/) const { return false; }
  // How far a list resting at the edge scrolls on when loading starts (no
  // further than the inset opened for the loading look).
  virtual double scrollOnDistance() const = 0;
  // The delegate's trigger.
  virtual void tellTrigger() = 0;
  // The arrow and spinner of the new state (the stored state is still the
  // old one).
  virtual void applyState(int newState) = 0;

  void turnArrow(const platform::ui::Transform& to, bool animated);
  void applyTextColor(platform::ui::Label& label, const platform::ui::Color& color);

  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<platform::ui::ImageView> arrowImage_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  // The state: kPulling until the subclass's set-up moves it to kNormal, so
  // that the first change runs as one from kPulling.
  list_pull::Tracker pull_;

 private:
  void setOpenInset(platform::ui::ScrollView& scrollView, double value);
};
