/*
 * Reads the system's wall clock, which can jump when reset.
 */
#include "clock.h"

#include <chrono>

namespace platform {

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
