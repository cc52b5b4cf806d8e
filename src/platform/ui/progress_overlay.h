#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform::ui {

class ProgressOverlay;

enum class ProgressOverlayMode {
  Indeterminate,       // a spinner, with the texts under it
  Determinate,         // a filling circle showing progress
  AnnularDeterminate,  // a ring showing progress
  CustomView,          // customView (a picture, say), with the texts
  Text,                // the texts alone
};

class ProgressOverlayDelegate {
 public:
  virtual ~ProgressOverlayDelegate() = default;
  virtual void overlayWasHidden(ProgressOverlay& /*overlay*/) {}
};

// The progress overlay: a dark rounded box centred over a view (often the
// window) with a spinner, a progress circle or a custom picture, and a text
// and a detail text under it. It covers its parent and takes the touches
// that fall on it. The box is opaque while it holds a text (opacity()
// applies to a box without one). Hiding fades it out (when animated) and, as a rule, takes
// it off its parent, after which showing it again shows nothing.
class ProgressOverlay : public View {
 public:
  static constexpr double kFadeDuration = 0.3;

  // An overlay sized to cover view, not yet on it.
  explicit ProgressOverlay(const ViewPtr& view);
  // Makes one, lays it over view and shows it.
  static std::shared_ptr<ProgressOverlay> showOn(const ViewPtr& view, bool animated);

  ProgressOverlayMode mode() const { return mode_; }
  void setMode(ProgressOverlayMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  const std::string& detailsLabelText() const { return detailsText_; }
  void setDetailsLabelText(std::string text);
  double progress() const { return progress_; }
  void setProgress(double progress);
  const ViewPtr& customView() const { return customView_; }
  void setCustomView(ViewPtr view);
  bool removeFromSuperviewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperviewOnHide(bool remove) { removeOnHide_ = remove; }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  double margin() const { return margin_; }
  void setMargin(double margin);
  Point offset() const { return offset_; }
  void setOffset(Point offset);
  bool dimBackground() const { return dim_; }
  void setDimBackground(bool dim);
  std::shared_ptr<ProgressOverlayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProgressOverlayDelegate> d) { delegate_ = std::move(d); }
  // Runs once each time the overlay has finished hiding.
  void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }
  // How long (run-loop seconds) a show waits before anything is drawn: an
  // overlay hidden within that moment is never seen. Meanwhile it already
  // takes the touches that fall on it, as it does once shown.
  double graceTime() const { return graceTime_; }
  void setGraceTime(double seconds) { graceTime_ = seconds; }

  void show(bool animated);
  void hide(bool animated);
  // Hides after delay seconds on the run loop's clock.
  void hide(bool animated, double delay);
  bool isShowing() const { return showing_; }
  // Shown, and still within its grace time: nothing drawn yet.
  bool isWaitingToAppear() const { return grace_.isValid(); }
  // The box's rectangle in the overlay's coordinates.
  Rect boxFrame() const { return box_; }

  ViewPtr hitTest(Point point) override;
  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;

 private:
  void hidden();
  void appear(bool animated);
  Size indicatorSize() const;

  ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
  std::string labelText_;
  std::string detailsText_;
  double progress_ = 0;
  ViewPtr customView_;
  bool removeOnHide_ = true;
  double opacity_ = 0.8;
  double margin_ = 20;
  Point offset_;
  bool dim_ = false;
  bool showing_ = false;
  std::weak_ptr<ProgressOverlayDelegate> delegate_;
  std::function<void()> completion_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> details_;
  Rect box_;
  uint64_t hideGeneration_ = 0;
  double graceTime_ = 0;
  TimerHandle grace_;
};

}  // namespace platform::ui
