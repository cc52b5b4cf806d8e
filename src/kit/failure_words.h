#pragma once

#include <string>

#include "kit/request_options.h"
#include "service/request/request_failure.h"

// What a person is told when a request of a screen fails, for every kind of
// failure, in one place: the reason its failure state gives and the alert
// that comes before it.
namespace kit {

struct FailureWords {
  std::string reason;  // what the failure state says
  std::string alert;   // the alert in the screen's words; none when empty
  // Said instead in the request layer's one alert, which many requests
  // failing so together share (an answer that came and could not be used).
  std::string layerAlert;
};

// serverText: the server's reason, for a refusal.
FailureWords failureWords(RequestFailure kind, const RequestOptions& options,
                          const std::string& serverText = {});

}  // namespace kit
