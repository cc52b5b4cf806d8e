#include "services/services.h"

namespace agentsim {

// "5084": the growth rates of a universal account product (only "11149"),
// as yearly fractions: the baseline's dividend and survival rates and the
// account's high, middle and low rates.
nlohmann::json productRates(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  if (bodyText(call, "productId") != "11149") return refused("未找到该产品的利率");
  return accepted({{"dividendRate", 0.035},
                   {"survivalRate", 0.025},
                   {"productHiRate", 0.06},
                   {"productMiRate", 0.045},
                   {"productLowRate", 0.025}});
}

}  // namespace agentsim
