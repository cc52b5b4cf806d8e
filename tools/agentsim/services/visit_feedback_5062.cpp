#include "inquiry_data.h"
#include "return_visits.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5062": a page of the feedback on the agent's return-visit appointments,
// the newest first.
nlohmann::json visitFeedback(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto bookings = visitBookingsOf(db, agent->agentId);
  if (!bookings) return refused(kReadFailed);
  return pageOf(std::move(*bookings), service::member(call.body, "pageNo"), "appAnswerList");
}

}  // namespace agentsim
