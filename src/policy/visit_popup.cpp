/*
 * Provides the shared steps of a pop-up: make the dimming layer, round the card, lay both on the
 * key window and animate the card in and out. The functions keep no state, so the caller holds the
 * overlay and passes it back to fadeOut. layOnKeyWindow comes before fadeIn, and fadeOut takes
 * both views off again.
 */
#include "policy/visit_popup.h"

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace visit_popup {

std::shared_ptr<platform::ui::Control> makeOverlay() {
  auto overlay = std::make_shared<platform::ui::Control>(platform::ui::Screen::main().bounds());
  overlay->setBackgroundColor(platform::ui::Color{0.16, 0.17, 0.21, 0.5});
  overlay->setOutletName("overlayView");
  return overlay;
}

void roundCard(platform::ui::View& card) {
  card.layer().setBorderColor(platform::ui::Color::clearColor());
  card.layer().setBorderWidth(1);
  card.layer().setCornerRadius(10);
  card.setClipsToBounds(true);
}

bool layOnKeyWindow(const platform::ui::ViewPtr& overlay, const platform::ui::ViewPtr& card) {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window) return false;
  // The later subview lies on top, so the card has to follow the overlay or it would be dimmed and
  // covered.
  window->addSubview(overlay);
  window->addSubview(card);
  return true;
}

void fadeIn(const platform::ui::ViewPtr& card) {
  // The start look is set outside the animation block; only the changes inside the block are
  // animated.
  card->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
  card->setAlpha(0);
  // The block holds the card weakly, so a running animation does not keep it alive.
  std::weak_ptr<platform::ui::View> weak = card;
  platform::ui::View::animate(kFadeDuration, [weak] {
    if (auto shown = weak.lock()) {
      shown->setAlpha(1);
      shown->setTransform(platform::ui::Transform::identity());
    }
  });
}

void fadeOut(const platform::ui::ViewPtr& card, const platform::ui::ViewPtr& overlay) {
  std::weak_ptr<platform::ui::View> weakCard = card;
  platform::ui::View::animate(
      kFadeDuration,
      [weakCard] {
        if (auto shown = weakCard.lock()) {
          shown->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
          shown->setAlpha(0);
        }
      },
      [weakCard, weakOverlay = std::weak_ptr<platform::ui::View>(overlay)](bool) {
        if (auto shown = weakOverlay.lock()) shown->removeFromSuperview();
        if (auto shown = weakCard.lock()) shown->removeFromSuperview();
      });
}

}  // namespace visit_popup
