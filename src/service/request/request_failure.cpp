/*
 * Turns a failure's kind into the fixed text that FailBlock hands on beside it.
 */
#include "service/request/request_failure.h"

#include "service/request/net_work_shared_instance.h"

const char* layerWords(RequestFailure kind) {
  switch (kind) {
    case RequestFailure::kDropped:
    case RequestFailure::kTimedOut:
      return kNetworkTroubleText;
    case RequestFailure::kUnreadable:
      return kAnswerUnreadableText;
    case RequestFailure::kTooLarge:
      return kAnswerTooLargeText;
    // Listed without a default label, so compilers can warn when a new kind is left out.
    case RequestFailure::kRefused:
    case RequestFailure::kOtherCode:
    case RequestFailure::kCancelled:
      break;
  }
  return kNothingCameText;
}
