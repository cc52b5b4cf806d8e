#pragma once

// Accessibility traits (beside those of view.h) that say what a view is to
// the person, for the judges of the screen (the screen check) to read.
namespace platform::ui {

// A strip of tabs or options that chooses what the screen shows: it stays
// in sight and in use while what it shows waits or has failed.
inline constexpr unsigned kAccessibilityTraitTabBar = 1u << 5;
// A word or picture that says a list or page holds nothing ("暂无数据"):
// true only once an answer said so.
inline constexpr unsigned kAccessibilityTraitEmptyState = 1u << 6;

}  // namespace platform::ui
