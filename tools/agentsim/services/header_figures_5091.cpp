#include "services/services.h"

namespace agentsim {

// "5091": the month figures and head picture of the user header.
nlohmann::json headerFigures(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  return accepted({{"monthPrem", agent->monthPrem},
                   {"monthFYC", agent->monthFYC},
                   {"teamTotalPrem", agent->teamTotalPrem},
                   {"headPictureId", agent->headPictureId}});
}

}  // namespace agentsim
