#pragma once

#include <memory>

#include "platform/ui/control.h"
#include "platform/ui/view.h"

// What the two return-visit pop-ups share: a rounded card laid over a
// dimming layer on the key window, coming in from scale 1.3 and going the
// same way.
namespace visit_popup {

inline constexpr double kFadeDuration = 0.35;
inline constexpr double kFadeScale = 1.3;

// The dimming layer over the main screen's bounds; taps on it do nothing.
std::shared_ptr<platform::ui::Control> makeOverlay();
// A clear 1-point border, corner radius 10, clipped to its bounds.
void roundCard(platform::ui::View& card);
// Adds the overlay, then the card, to the key window (false without one).
bool layOnKeyWindow(const platform::ui::ViewPtr& overlay, const platform::ui::ViewPtr& card);
// From scale 1.3 and alpha 0 to the card's normal look in 0.35 s.
void fadeIn(const platform::ui::ViewPtr& card);
// To scale 1.3 and alpha 0 in 0.35 s; then the overlay and the card leave
// the window.
void fadeOut(const platform::ui::ViewPtr& card, const platform::ui::ViewPtr& overlay);

}  // namespace visit_popup
