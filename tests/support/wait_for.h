#pragma once

#include <functional>

namespace testsupport {

// How long a wait for something the test expects to happen may take at the
// most. It ends as soon as the thing happens, so the limit only decides how
// slow a loaded machine may be before the test calls it a failure: a heavily
// loaded one takes over ten seconds for one round trip to agentsim.
constexpr double kWaitSeconds = 60;

// Drives the main run loop until pred holds or `seconds` of real time have
// passed: the virtual clock jumps to the next timer while nothing is in
// flight on another thread, and moves in small steps while waiting for it;
// whether pred holds.
bool waitFor(const std::function<bool()>& pred, double seconds = kWaitSeconds);

// How long settleRequests() waits at the most: it ends as soon as all is
// quiet, so the limit only has to hold on a heavily loaded machine.
constexpr double kSettleSeconds = kWaitSeconds;

// Drives the run loop until the request layer has nothing pending and no
// work is in flight on another thread (every answer has arrived and been
// handled); whether that came within `seconds` of real time. In
// agent_test_support (waitFor is in every test's main library).
bool settleRequests(double seconds = kSettleSeconds);

}  // namespace testsupport
