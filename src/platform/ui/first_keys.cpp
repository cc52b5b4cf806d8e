/*
 * Gives the keyboard to the text input nearest the top left of a screen. It does nothing without a
 * hardware keyboard, while something is already first responder, or before the screen's view is in
 * a window. The view tree is walked for inputs that can take focus and are whole in sight, and
 * their window positions then decide which comes first.
 */
#include "platform/ui/first_keys.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/responder.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

bool holds(const Rect& room, const Rect& part) {
  // Half a point of slack lets a view flush with an edge pass despite small rounding in the
  // conversions.
  constexpr double kSlack = 0.5;
  return part.minX() >= room.minX() - kSlack && part.maxX() <= room.maxX() + kSlack &&
         part.minY() >= room.minY() - kSlack && part.maxY() <= room.maxY() + kSlack;
}

// Whether the view lies whole within every view around it that clips, and
// within its window.
bool wholeInSight(const View& view) {
  const Rect own = view.convertRect(view.bounds(), nullptr);
  for (auto around = view.superview(); around; around = around->superview()) {
    if (!around->clipsToBounds()) continue;
    const Rect room = around->convertRect(around->bounds(), nullptr);
    if (!holds(room, own)) return false;
  }
  auto window = view.window();
  return window && holds(window->bounds(), own);
}

void collect(const ViewPtr& view, std::vector<ViewPtr>& inputs) {
  // Returning here skips the subviews too, so a hidden or non-interactive container rules out
  // everything in it.
  if (!view->showsItself() || !view->isUserInteractionEnabled()) return;
  const bool popUp = (view->accessibilityTraits() & kAccessibilityTraitPopUpButton) != 0;
  if (dynamic_cast<TextInput*>(view.get()) && view->canBecomeFirstResponder() && !popUp &&
      wholeInSight(*view))
    inputs.push_back(view);
  for (const auto& sub : view->subviews()) collect(sub, inputs);
}

}  // namespace

void giveFirstKeys(ViewController& screen) {
  if (!Keyboard::shared().hasHardwareKeyboard() || Responder::currentFirstResponder()) return;
  auto root = screen.isViewLoaded() ? screen.view() : nullptr;
  if (!root || !root->window()) return;
  std::vector<ViewPtr> inputs;
  collect(root, inputs);
  if (inputs.empty()) return;
  auto origin = [](const ViewPtr& view) { return view->convertPoint({0, 0}, nullptr); };
  const auto first =
      std::min_element(inputs.begin(), inputs.end(), [&](const auto& a, const auto& b) {
        const Point p = origin(a), q = origin(b);
        constexpr double kSameRow = 4;
        // Tops within 4 points count as one row, where the left one wins: of (200, 100) and (20,
        // 103) the second is chosen.
        if (std::abs(p.y - q.y) > kSameRow) return p.y < q.y;
        return p.x < q.x;
      });
  (*first)->becomeFirstResponder();
}

}  // namespace platform::ui
