#include "support/wait_for.h"

#include <chrono>

#include "platform/foundation/run_loop.h"

namespace testsupport {

bool waitFor(const std::function<bool()>& pred, double seconds) {
  auto& loop = platform::RunLoop::main();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    loop.runFor(0.05);
    if (loop.runUntil(pred, 0.02)) return true;
  }
  return pred();
}

}  // namespace testsupport
