#include "gift_cards.h"
#include "services/services.h"

namespace agentsim {

// "5029": the hand-outs their recipients have activated.
nlohmann::json activatedHandOuts(SimDatabase& db, const ServiceCall& call) {
  return handOutsAnswer(db, call, true);
}

}  // namespace agentsim
