/*
 * Keeps one atomic count of the InFlight objects not yet released.
 */
#include "platform/foundation/work_in_flight.h"

namespace platform {

namespace {
std::atomic<int> gInFlight{0};
}  // namespace

int workInFlight() {
  return gInFlight.load();
}

InFlight::InFlight() {
  ++gInFlight;
}

void InFlight::release() {
  // The exchange yields true to one caller only, so a release() followed by the destructor lowers
  // the count once.
  if (held_.exchange(false)) --gInFlight;
}

}  // namespace platform
