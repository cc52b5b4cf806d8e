#include "gift_cards.h"
#include "services/services.h"

namespace agentsim {

// "5028": the hand-outs not yet activated.
nlohmann::json inactiveHandOuts(SimDatabase& db, const ServiceCall& call) {
  return handOutsAnswer(db, call, false);
}

}  // namespace agentsim
