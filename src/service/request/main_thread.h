#pragma once

#include <functional>

// Runs fn on the main run loop: at once when already there, posted otherwise.
void onMainThread(std::function<void()> fn);
// Hides the session's current loading overlay (on the main thread).
void hideCurrentOverlay();
