#include "platform/foundation/work_in_flight.h"
#include "service/request/net_work_shared_instance.h"
#include "support/wait_for.h"

namespace testsupport {

bool settleRequests(double seconds) {
  // Work on another thread (a new sign-in screen authenticates from one) may
  // still be about to send.
  return waitFor(
      [] {
        return NetWorkSharedInstance::sharedInstance().pendingRequestCount() == 0 &&
               platform::workInFlight() == 0;
      },
      seconds);
}

}  // namespace testsupport
