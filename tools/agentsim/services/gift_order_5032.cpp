/*
 * Turns a chosen option into a stored order. The option and the card configuration are checked
 * first, then one transaction picks the next order id and inserts the row, and the answer carries
 * that id.
 */
#include <ctime>

#include "gift_cards.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

struct Option {
  // The amount is the price of the whole option, not of one card: 100 cards cost 280, not ten
  // times the 30 for 10.
  const char* code;
  int64_t count;
  double amount;
};
// The options "5034" offers.
const Option kOptions[] = {{"A010", 10, 30}, {"A050", 50, 150}, {"A100", 100, 280}};

std::string nowText() {
  const std::time_t now = static_cast<std::time_t>(simEpochSeconds());
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// "5032": an unpaid order of gift cards of the option "amountCode".
nlohmann::json giftOrder(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string code = bodyText(call, "amountCode");
  // Stays null when no code matches, which is the refusal below.
  const Option* option = nullptr;
  for (const auto& o : kOptions)
    if (code == o.code) option = &o;
  if (!option) return refused("购买数量不存在");
  const int64_t configId = service::integerValue(service::member(call.body, "couponConfigId"));
  if (configId != kGiftCardConfigId) return refused("赠险卡不存在");
  std::optional<int64_t> orderId;
  db.transaction([&] {
    // With no orders yet, MAX gives NULL and COALESCE puts 12000 in its place, so the first id is
    // 12001.
    auto row = db.queryRow("SELECT COALESCE(MAX(order_id), 12000) + 1 FROM gift_orders");
    if (!row) return false;
    const int64_t id = integerOf((*row)[0]);
    // Values go in by position, so they must follow the table's column order. Id 12001 gets the
    // order number "GC12001" followed by the agent's code.
    if (!db.execute("INSERT INTO gift_orders VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
                    {id, agent->agentId, option->amount, option->count, configId,
                     "GC" + std::to_string(id) + agent->agentCode, nowText()}))
      return false;
    orderId = id;
    return true;
  });
  if (!orderId) return refused("下单失败");
  return accepted({{"orderId", *orderId}});
}

}  // namespace agentsim
