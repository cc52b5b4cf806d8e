/*
 * Gives the premium screens their shared request options, messages and pop-up handling. A pop-up
 * goes up with showPopup and comes down with dismissPopup, which should get the same card and
 * dimming, since no record of what is shown is kept here. Both animate the same two properties,
 * scale and alpha, in opposite directions.
 */
#include "premium/premium_support.h"

#include "kit/alerts.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace premium {

kit::RequestOptions requestOptions(const std::string& overlayText) {
  return {.overlayText = overlayText};
}

void showRefusal(const nlohmann::json& text) {
  // get<std::string>() throws on a value that is not a string, hence the check first.
  kit::showAlert(text.is_string() ? text.get<std::string>() : "");
}

void messagePrompt(const platform::ui::ViewPtr& view, const std::string& text) {
  if (!view) return;
  auto hud = platform::ui::ProgressOverlay::showOn(view, true);
  hud->setMode(platform::ui::ProgressOverlayMode::Text);
  hud->setLabelText(text);
  hud->setOffset({0, 50});
  hud->setRemoveFromSuperviewOnHide(true);
  // Hides itself after 1.5 seconds, so the caller keeps no handle to it.
  hud->hide(true, 1.5);
}

std::shared_ptr<platform::ui::Control> makeDimming() {
  auto dimming = std::make_shared<platform::ui::Control>(platform::ui::Screen::main().bounds());
  dimming->setBackgroundColor(platform::ui::Color{0.16, 0.17, 0.21, 0.5});
  return dimming;
}

namespace {
constexpr double kFadeDuration = 0.35;
constexpr double kFadeScale = 1.3;
}  // namespace

void showPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming) {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window || !popup) return;
  if (dimming) {
    dimming->setAlpha(0);
    // Added before the card, so that it lies beneath it. A null dimming is allowed and simply left
    // out.
    window->addSubview(dimming);
  }
  window->addSubview(popup);
  popup->setCenter(window->bounds().center());
  // The starting state must be set outside the animation, which then runs from it to full size and
  // opacity.
  popup->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
  popup->setAlpha(0);
  // The dimming comes with the card, not before it.
  platform::ui::View::animate(kFadeDuration, [popup, dimming] {
    popup->setAlpha(1);
    popup->setTransform(platform::ui::Transform::identity());
    if (dimming) dimming->setAlpha(1);
  });
}

void dismissPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming) {
  if (!popup) return;
  // Weak references keep the animation from prolonging the life of either view; one that is gone
  // by then is skipped.
  std::weak_ptr<platform::ui::View> weakPopup = popup;
  std::weak_ptr<platform::ui::View> weakDimming = dimming;
  platform::ui::View::animate(
      kFadeDuration,
      [weakPopup, weakDimming] {
        if (auto p = weakPopup.lock()) {
          p->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
          p->setAlpha(0);
        }
        // The dimming goes with the card, not after it.
        if (auto d = weakDimming.lock()) d->setAlpha(0);
      },
      [weakPopup, weakDimming](bool) {
        // Removal waits for the completion, as taking the views off earlier would cut the fade
        // short.
        if (auto d = weakDimming.lock()) d->removeFromSuperview();
        if (auto p = weakPopup.lock()) p->removeFromSuperview();
      });
}

void collapseRow(platform::ui::View& card, platform::ui::View& row, double by) {
  // Half a point of slack absorbs rounding. For a row from 40 to 60 the limit is 59.5: a view at
  // 60 moves up by `by`, one at 50 stays.
  const double below = row.frame().maxY() - 0.5;
  row.setHidden(true);
  for (const auto& view : card.subviews()) {
    // The hidden row is still among the subviews, and one less than half a point high would
    // otherwise count as lying below itself.
    if (view.get() == &row || view->frame().y() < below) continue;
    auto frame = view->frame();
    frame.origin.y -= by;
    view->setFrame(frame);
  }
}

}  // namespace premium
