/*
 * Draws three views that follow a pull-to-refresh gesture from idle through armed to refreshing
 * and back. Each make constructs the view and then runs initViews, which creates the subviews
 * before the first layout, because layoutSubviews dereferences them. After that the
 * RefreshViewDelegate calls switch the state by changing texts, pictures, turns and visibility on
 * those same subviews. The top and bottom views return to idle through resetViews alone, while
 * RefreshView must also end its layer animation.
 */
#include "kit/refresh_views.h"

#include <numbers>

#include "kit/list_pull.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/layer.h"

using platform::ui::ActivityIndicatorStyle;
using platform::ui::ActivityIndicatorView;
using platform::ui::Color;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Transform;
using platform::ui::View;

namespace {

// The prompts of the two state views, by the phase of the pull they show.
const list_pull::Texts kTopTexts{"下拉刷新", "松开刷新", "正在加载...", ""};
const list_pull::Texts kBottomTexts{"上拉加载更多", "松开即可加载", "正在加载...", ""};

std::shared_ptr<ActivityIndicatorView> makeSpinner() {
  auto spinner =
      std::make_shared<ActivityIndicatorView>(Rect(0, 0, 35, 35), ActivityIndicatorStyle::White);
  spinner->setColor(refreshSpinnerColor());
  // A stopped spinner is invisible, so the views only start and stop it and leave its hidden flag
  // alone.
  spinner->setHidesWhenStopped(true);
  return spinner;
}

std::shared_ptr<Label> makePrompt() {
  auto label = std::make_shared<Label>();
  label->setBackgroundColor(Color::clearColor());
  label->setFont(platform::ui::Font::systemFont(13));
  return label;
}

std::shared_ptr<ImageView> makeArrow() {
  auto arrow = std::make_shared<ImageView>(Rect(0, 0, 32, 32));
  arrow->setImage(platform::ui::Image::named(RefreshTopView::kArrowName));
  return arrow;
}

// The angle is absolute, so asking for the same turn twice does not add up. The lambda borrows
// both arguments and must run before this call returns.
void turnView(View& view, double angle, double duration) {
  View::animate(duration, [&] { view.setTransform(Transform::rotation(angle)); });
}

// A frame of `size` whose bounds do not change under a turn: the centre
// goes where the untransformed frame would put it.
void place(View& view, const Rect& frame) {
  view.setBounds({0, 0, frame.width(), frame.height()});
  view.setCenter(frame.center());
}

}  // namespace

Color refreshSpinnerColor() {
  return Color::rgb(174, 174, 174);
}

// ---- RefreshTopView

std::shared_ptr<RefreshTopView> RefreshTopView::make(const Rect& frame) {
  auto view = std::make_shared<RefreshTopView>(frame);
  view->initViews();
  return view;
}

void RefreshTopView::initViews() {
  setBackgroundColor(Color::clearColor());
  activityIndicatorView_ = makeSpinner();
  imageView_ = makeArrow();
  promptLabel_ = makePrompt();
  addSubview(activityIndicatorView_);
  addSubview(imageView_);
  addSubview(promptLabel_);
  resetLayoutSubViews();
  resetViews();
}

// Everything hangs from the bottom edge, so extra height opens up above. In a 320 by 60 view the
// arrow takes x 120 to 152 and y 15 to 47, the spinner x 120 to 155 and y 15 to 50, and the prompt
// starts at x 160.
void RefreshTopView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height(), mid = w / 2;
  place(*activityIndicatorView_, {mid - 5 - 35, h - 10 - 35, 35, 35});
  place(*imageView_, {mid - 8 - 32, h - 13 - 32, 32, 32});
  place(*promptLabel_, {mid, h - 13 - 32, w - mid, 32});
}

void RefreshTopView::resetLayoutSubViews() {
  setNeedsLayout();
  layoutIfNeeded();
}

void RefreshTopView::turn(double angle) {
  turnView(*imageView_, angle, kTurnDuration);
}

// Undoes both canEngageRefresh and startRefreshing, so it serves a pull that went back as well as
// a finished load.
void RefreshTopView::resetViews() {
  imageView_->setHidden(false);
  turn(0);
  activityIndicatorView_->stopAnimating();
  promptLabel_->setText(kTopTexts.idle);
}

void RefreshTopView::canEngageRefresh() {
  promptLabel_->setText(kTopTexts.armed);
  turn(std::numbers::pi);
}

void RefreshTopView::startRefreshing() {
  imageView_->setHidden(true);
  // Turned back while hidden, so that the half turn from arming is not what resetViews later
  // uncovers.
  turn(0);
  activityIndicatorView_->startAnimating();
  promptLabel_->setText(kTopTexts.loading);
}

// ---- RefreshBottomView

std::shared_ptr<RefreshBottomView> RefreshBottomView::make(const Rect& frame) {
  auto view = std::make_shared<RefreshBottomView>(frame);
  view->initViews();
  return view;
}

void RefreshBottomView::initViews() {
  setBackgroundColor(Color::clearColor());
  activityIndicatorView_ = makeSpinner();
  loadingLabel_ = makePrompt();
  promptLabel_ = makePrompt();
  promptLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  addSubview(activityIndicatorView_);
  addSubview(loadingLabel_);
  addSubview(promptLabel_);
  placeSubviews();
  resetViews();
}

// Plain frames will do, as nothing in this view is turned. Spinner and loading text share the
// centre line y = 30.5 (13 + 17.5 and 14.5 + 16). The prompt's 45 points overlap them, so the
// state methods show one or the other.
void RefreshBottomView::placeSubviews() {
  const double w = bounds().width(), mid = w / 2;
  activityIndicatorView_->setFrame({mid - 5 - 35, 13, 35, 35});
  // Beside the spinner, level with it.
  loadingLabel_->setFrame({mid, 13 + (35 - 32) / 2.0, w - mid, 32});
  promptLabel_->setFrame({0, 0, w, kPromptHeight});
}

void RefreshBottomView::layoutSubviews() {
  placeSubviews();
}

void RefreshBottomView::resetLayoutSubViews() {
  View::animate(kLayoutDuration, [this] { placeSubviews(); });
}

void RefreshBottomView::resetViews() {
  promptLabel_->setHidden(false);
  promptLabel_->setText(kBottomTexts.idle);
  loadingLabel_->setHidden(true);
  // Set ahead while hidden; startRefreshing then only has to reveal it.
  loadingLabel_->setText(kBottomTexts.loading);
  if (activityIndicatorView_->isAnimating()) activityIndicatorView_->stopAnimating();
}

void RefreshBottomView::canEngageRefresh() {
  promptLabel_->setText(kBottomTexts.armed);
}

void RefreshBottomView::startRefreshing() {
  promptLabel_->setHidden(true);
  loadingLabel_->setHidden(false);
  activityIndicatorView_->startAnimating();
}

// ---- RefreshView

std::shared_ptr<RefreshView> RefreshView::make(const Rect& frame) {
  auto view = std::make_shared<RefreshView>(frame);
  view->initViews();
  return view;
}

void RefreshView::initViews() {
  setBackgroundColor(Color::clearColor());
  imageView_ = makeArrow();
  addSubview(imageView_);
  setNeedsLayout();
  layoutIfNeeded();
}

void RefreshView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  place(*imageView_, {(w - 32) / 2, h - 8 - 32, 32, 32});
}

void RefreshView::resetViews() {
  imageView_->setImage(platform::ui::Image::named(kArrowName));
  turnView(*imageView_, 0, RefreshTopView::kTurnDuration);
}

void RefreshView::canEngageRefresh() {
  turnView(*imageView_, std::numbers::pi, RefreshTopView::kTurnDuration);
}

void RefreshView::startRefreshing() {
  imageView_->setImage(platform::ui::Image::named(kLoadingName));
  platform::ui::LayerAnimation spin;
  spin.keyPath = "transform.rotation.z";
  spin.toValue = 2 * std::numbers::pi;
  spin.duration = 0.3;
  spin.cumulative = true;
  spin.repeatCount = platform::ui::LayerAnimation::kForever;
  // The spin repeats without end on the layer, apart from the view's own transform, so resetViews
  // does not stop it; finishRefreshing removes it by this same key.
  imageView_->layer().addAnimation(spin, kRotationKey);
}

void RefreshView::finishRefreshing() {
  imageView_->layer().removeAnimation(kRotationKey);
  // canEngageRefresh may have left the view at half a turn; clearing that without animation puts
  // the arrow upright at once instead of swinging it round.
  View::performWithoutAnimation([this] { imageView_->setTransform(Transform::identity()); });
  imageView_->setImage(platform::ui::Image::named(kArrowName));
}
