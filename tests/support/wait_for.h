#pragma once

#include <functional>

namespace testsupport {

// Drives the main run loop until pred holds or `seconds` of real time have
// passed: the virtual clock jumps to the next timer while nothing is in
// flight on another thread, and moves in small steps while waiting for it;
// whether pred holds.
bool waitFor(const std::function<bool()>& pred, double seconds = 10);

}  // namespace testsupport
