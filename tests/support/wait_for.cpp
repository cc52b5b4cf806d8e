/*
 * Hands the predicate and the time limit to the main run loop's settleUntil().
 */
#include "support/wait_for.h"

#include "platform/foundation/run_loop.h"

namespace testsupport {

bool waitFor(const std::function<bool()>& pred, double seconds) {
  return platform::RunLoop::main().settleUntil(pred, seconds);
}

}  // namespace testsupport
