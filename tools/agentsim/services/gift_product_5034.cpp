/*
 * Gives every signed-in agent the same fixed offer; its codes, counts and amounts repeat the table
 * giftOrder charges from, so both must change together.
 */
#include "services/services.h"

namespace agentsim {

// "5034": the gift card on sale and its quantity options.
nlohmann::json giftProduct(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  // At 3 a card, 50 cards come to 150; the 100 option costs 280 instead of 300.
  return accepted({{"productSmallPicId", 501},
                   {"productName", "畅行意外险体验卡"},
                   {"productPrice", 3},
                   {"amountList",
                    {{{"count", 10}, {"code", "A010"}, {"amount", 30}},
                     {{"count", 50}, {"code", "A050"}, {"amount", 150}},
                     {{"count", 100}, {"code", "A100"}, {"amount", 280}}}}});
}

}  // namespace agentsim
