#pragma once

#include <functional>
#include <string>

namespace platform::ui {

// Options of a block animation (the curve only changes how the frames in
// between are drawn: the model takes its end value at once).
enum AnimationOptions : unsigned {
  kAnimationOptionNone = 0,
  kAnimationOptionLayoutSubviews = 1u << 0,
  kAnimationOptionAllowUserInteraction = 1u << 1,
  kAnimationOptionBeginFromCurrentState = 1u << 2,
  kAnimationOptionRepeat = 1u << 3,  // never finishes on its own
  kAnimationOptionAutoreverse = 1u << 4,
  kAnimationOptionCurveEaseInOut = 0,
  kAnimationOptionCurveEaseIn = 1u << 16,
  kAnimationOptionCurveEaseOut = 2u << 16,
  kAnimationOptionCurveLinear = 3u << 16,
};
inline AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
  return static_cast<AnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The view properties an animation can carry. Setting one of them inside an
// animation block starts an animation of it; a later animation of the same
// property of the same view takes over and ends the earlier one early.
enum class AnimatableProperty {
  Position,
  Bounds,
  Opacity,
  Transform,
  BackgroundColor,
  ContentInset,  // of a scroll view
};

// Completion of a block animation: finished is false when the animation was
// cut short (taken over by a later one, or removed).
using AnimationCompletion = std::function<void(bool finished)>;
// The did-stop callback of begin/commit animations: the name given to
// beginAnimations and whether the animations ran to their end.
using AnimationDidStop = std::function<void(const std::string& name, bool finished)>;

}  // namespace platform::ui
