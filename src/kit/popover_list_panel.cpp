/*
 * Shows a titled pick list in a panel over a dimmed window and reports what the user did with it.
 * The panel is the list's own data source and delegate and passes the questions on to two outside
 * objects, which it holds weakly and looks up at each call, so either may be gone. The ways of
 * closing meet in dismiss(); a row choice and a cancel tell the delegate first. Panel and dimming
 * layer are separate children of the window, so they have to be added, faded and removed together.
 */
#include "kit/popover_list_panel.h"

#include "kit/color_process.h"
#include "platform/foundation/weak_call.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCellPtr;
using platform::ui::Transform;
using platform::ui::View;

// defalutInit() runs after make_shared because it hands out shared pointers to the panel, which
// cannot be had inside the constructor. A panel from the constructor alone has no title, list or
// dimming layer, and setTitle() and show() rely on them.
std::shared_ptr<PopoverListPanel> PopoverListPanel::make(const Rect& frame) {
  auto panel = std::make_shared<PopoverListPanel>(frame);
  panel->defalutInit();
  return panel;
}

void PopoverListPanel::defalutInit() {
  const double W = frame().width();
  const double H = frame().height();
  const Color orange = Color_Process::colorWithHexString("d46d19");
  setBackgroundColor(Color::whiteColor());
  layer().setBorderColor(Color::clearColor());
  layer().setBorderWidth(1);
  layer().setCornerRadius(10);
  setClipsToBounds(true);

  titleView_ = std::make_shared<Label>(Rect(0, 0, W, 30));
  titleView_->setFont(platform::ui::Font::systemFont(17));
  titleView_->setTextAlignment(platform::ui::TextAlignment::Center);
  titleView_->setTextColor(orange);
  titleView_->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
  addSubview(titleView_);

  auto line = std::make_shared<View>(Rect(0, 31, W, 1));
  line->setBackgroundColor(orange);
  addSubview(line);

  // Added after the title, whose label spans the full width, so the button lies above it. Its
  // right edge is 10 points from the panel's: for W = 280 it runs from 259.5 to 270.
  closeButton_ = std::make_shared<Button>(Rect(W - 20.5, 10, 10.5, 10));
  closeButton_->setBackgroundImage(platform::ui::Image::named("关闭.png"));
  closeButton_->addAction(
      platform::ui::kControlEventTouchUpInside,
      platform::weakCall(sharedAs<PopoverListPanel>(), &PopoverListPanel::onCloseBtn), this);
  addSubview(closeButton_);

  listView_ = std::make_shared<TableView>(Rect(0, 32, W, H - 32));
  listView_->setDataSource(sharedAs<PopoverListPanel>());
  listView_->setDelegate(sharedAs<PopoverListPanel>());
  addSubview(listView_);

  overlayView_ = std::make_shared<Control>(platform::ui::Screen::main().bounds());
  overlayView_->setBackgroundColor(Color{0.16, 0.17, 0.21, 0.5});
}

void PopoverListPanel::setTitle(const std::string& title) {
  titleView_->setText(title);
}

void PopoverListPanel::show() {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window) return;
  overlayView_->setAlpha(0);  // fades in with the panel
  // The layer goes in before the panel, so that it dims the window but not the panel.
  window->addSubview(overlayView_);
  window->addSubview(sharedAs<View>());
  setCenter(window->bounds().center());
  fadeIn();
}

void PopoverListPanel::fadeIn() {
  setTransform(Transform::scale(kFadeScale, kFadeScale));
  setAlpha(0);
  // Eased out: the panel shows on the first frame after the tap, where an
  // eased start would leave two or three frames alike the screen before.
  View::animate(kFadeDuration, 0, platform::ui::kAnimationOptionCurveEaseOut, [this] {
    setAlpha(1);
    setTransform(Transform::identity());
    overlayView_->setAlpha(1);
  });
}

void PopoverListPanel::fadeOut() {
  std::weak_ptr<PopoverListPanel> weakSelf = sharedAs<PopoverListPanel>();
  View::animate(
      kFadeDuration,
      [this] {
        setTransform(Transform::scale(kFadeScale, kFadeScale));
        setAlpha(0);
        // The dimming goes with the panel, not after it.
        overlayView_->setAlpha(0);
      },
      [weakSelf](bool finished) {
        auto self = weakSelf.lock();
        // The views come off only after a fade that ran to its end. The weak pointer lets the
        // panel be destroyed while the fade is still running.
        if (!self || !finished) return;
        self->overlayView_->removeFromSuperview();
        self->removeFromSuperview();
      });
}

void PopoverListPanel::dismiss() {
  fadeOut();
}

void PopoverListPanel::onCloseBtn() {
  dismiss();
}

int PopoverListPanel::numberOfRowsInSection(TableView&, int section) {
  auto source = datasource_.lock();
  return source ? source->popoverListViewNumberOfRowsInSection(*this, section) : 0;
}

TableViewCellPtr PopoverListPanel::cellForRowAtIndexPath(TableView&, const IndexPath& path) {
  auto source = datasource_.lock();
  // Without a source the row count is 0 as well, so the list has no row to ask a cell for.
  return source ? source->popoverListViewCellForIndexPath(*this, path) : nullptr;
}

std::optional<double> PopoverListPanel::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
  auto delegate = delegate_.lock();
  const auto height =
      delegate ? delegate->popoverListViewHeightForRowAtIndexPath(*this, path) : std::nullopt;
  // There is a value in every case: with no delegate, or one that does not answer, the rows are 0
  // points high and the list looks empty.
  return height.value_or(0);
}

void PopoverListPanel::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  // The delegate may drop its own pointer to the panel during the call; keep holds the panel until
  // dismiss() has returned.
  auto keep = sharedAs<PopoverListPanel>();
  if (auto delegate = delegate_.lock()) delegate->popoverListViewDidSelectIndexPath(*this, path);
  dismiss();
}

bool PopoverListPanel::accessibilityPerformEscape() {
  auto keep = sharedAs<PopoverListPanel>();
  if (auto delegate = delegate_.lock()) delegate->popoverListViewCancel(*this);
  dismiss();
  return true;
}

void PopoverListPanel::touchesEnded(const platform::ui::TouchList& touches,
                                    const platform::ui::Event&) {
  // Only a touch that went down on the panel itself (its title strip, its
  // line), not on the list or the close button.
  for (const auto& touch : touches) {
    // One touch on the list or the close button is enough to prevent the cancel. A touch whose
    // view is gone counts as outside both.
    auto hit = touch.view.lock();
    if (hit && (hit->isDescendantOf(listView_.get()) || hit->isDescendantOf(closeButton_.get())))
      return;
  }
  accessibilityPerformEscape();
}
