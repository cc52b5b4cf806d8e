#include "month_figures.h"
#include "services/services.h"

namespace agentsim {

// "5091": the month figures (month_figures.h) and head picture of the user
// header.
nlohmann::json headerFigures(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const HeaderFigures figures = headerFiguresOf(db, agent->agentId);
  return accepted({{"monthPrem", figures.monthPrem},
                   {"monthFYC", figures.monthFYC},
                   {"teamTotalPrem", figures.teamTotalPrem},
                   {"headPictureId", agent->headPictureId}});
}

}  // namespace agentsim
