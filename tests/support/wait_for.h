#pragma once

#include <functional>

namespace testsupport {

// Drives the main run loop until pred holds or `seconds` of real time have
// passed: the virtual clock jumps to the next timer while nothing is in
// flight on another thread, and moves in small steps while waiting for it;
// whether pred holds.
bool waitFor(const std::function<bool()>& pred, double seconds = 10);

// How long settleRequests() waits at the most: it ends as soon as all is
// quiet, so the limit only has to hold on a heavily loaded machine.
constexpr double kSettleSeconds = 30;

// Drives the run loop until the request layer has nothing pending and no
// work is in flight on another thread (every answer has arrived and been
// handled); whether that came within `seconds` of real time.
bool settleRequests(double seconds = kSettleSeconds);

}  // namespace testsupport
