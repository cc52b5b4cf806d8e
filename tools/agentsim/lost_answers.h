#pragma once

#include <httplib.h>

#include <string>

#include "faults.h"

namespace agentsim {

// The fault switch "CODE:lost": the request is served as usual (a payment is
// taken, say) and then its answer is lost, the connection closing after the
// headers. It is switched on as any fault, under the code followed by
// ":lost", with the kind "drop": POST /_sim/fault
// {"serviceCode":"5086:lost","fault":"drop","times":1}. Returns whether the
// answer was lost.
bool loseAnswerAfterServing(FaultBoard& faults, const std::string& serviceCode,
                            httplib::Response& res);

}  // namespace agentsim
