#include "gift_cards.h"

#include <algorithm>
#include <map>
#include <vector>

#include "demo_world.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

constexpr int64_t kDay = 24LL * 3600 * 1000;

struct DemoCoupon {
  int64_t agentId;
  const char* agentCouponId;
  const char* couponType;
  const char* couponName;
  int64_t count;
  int64_t sentCount;
};

// agent01 holds every kind; agent03 vouchers and cards only. One kind of
// agent01 has none left. Each kind's hand-outs are as many as it has given
// (kHandOuts): the wallet counts them.
const DemoCoupon kCoupons[] = {
    {1024, "000123", "01", "畅行意外险体验卡", 12, 3},
    {1024, "000124", "01", "住院医疗体验卡", 8, 2},
    {1024, "000125", "01", "女性关爱保障卡", 5, 0},
    {1024, "000126", "01", "少儿安康体验卡", 0, 1},
    {1024, "000127", "01", "综合意外险体验卡", 20, 2},
    {1024, "000201", "02", "体检套餐8折卡", 6, 4},
    {1024, "000202", "02", "齿科护理9折卡", 3, 3},
    {1024, "000301", "03", "50元保费抵用券", 10, 4},
    {1024, "000302", "03", "100元保费抵用券", 2, 3},
    {3001, "000311", "03", "30元保费抵用券", 4, 0},
    {3001, "000211", "02", "体检套餐8折卡", 2, 1},
};

struct DemoOrder {
  double amount;
  int64_t count;
  bool paid;
  int daysBack;  // before today on the server's clock
  const char* at;
};

// agent01's orders of gift cards, oldest first.
const DemoOrder kOrders[] = {
    {30, 10, true, 96, "09:12:44"},      {150, 50, true, 88, "14:30:02"},
    {280, 100, true, 79, "16:05:51"},    {30, 10, false, 71, "10:41:19"},
    {1234.5, 400, true, 64, "11:20:00"}, {150, 50, true, 59, "08:55:37"},
    {30, 10, true, 52, "17:18:26"},      {280, 100, false, 45, "09:03:15"},
    {150, 50, true, 38, "13:47:58"},     {30, 10, true, 30, "15:22:40"},
    {280, 100, true, 21, "18:09:03"},    {30, 10, false, 12, "10:20:31"},
};

// Kept relative to the clock ("~D HH:MM:SS"), read on the clock now.
std::string submitTimeOf(const DemoOrder& order) {
  return relativeDay(order.daysBack, order.at);
}

const char* const kRecipients[] = {"王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "孙强", "周婷"};

bool insertHandOut(SimDatabase& db, int64_t agentId, const DemoCoupon& kind, int i,
                   bool activated) {
  const DemoPerson& who = castMember(kRecipients[i % 8]);
  // Sent within the last ten weeks, three days apart; taken up the day
  // after; a hand-out not yet taken up still runs.
  const int daysBack = 2 + (21 - i) * 3;
  const int64_t sent = simDayMillis(daysBack, 9 + i % 9, (i * 13) % 60);
  // Every hand-out runs out ninety days after it was given, as a coupon
  // given on the device does.
  const SqlValue end = SqlValue(sent + 90 * kDay);
  const SqlValue activation = activated ? SqlValue(sent + kDay) : SqlValue(nullptr);
  return db.execute(
      "INSERT INTO coupon_hand_outs (agent_id, category, send_to_name, send_to_phone,"
      " send_time, end_time, activation_name, activation_time, activation_number,"
      " activated, agent_coupon_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {agentId, std::string(kind.couponType), std::string(who.name), std::string(who.mobile), sent,
       end, activated ? SqlValue(std::string(who.name)) : SqlValue(nullptr), activation,
       int64_t{activated ? 1 : 0}, int64_t{activated ? 1 : 0}, std::string(kind.agentCouponId)});
}

}  // namespace

bool seedHandOutKinds(SimDatabase& db) {
  // Each hand-out names the kind it was given from; the demo ones are made
  // again from the kinds, dated from the server's clock, and the orders too.
  if (!db.execute("ALTER TABLE coupon_hand_outs ADD COLUMN agent_coupon_id TEXT NOT NULL"
                  " DEFAULT ''") ||
      !db.execute("DELETE FROM coupon_hand_outs WHERE agent_coupon_id = ''"))
    return false;
  // agent01's: 14 taken up by their recipients, 8 not yet; categories in
  // turn, each category's kinds in order.
  const char* const categories[] = {"01", "02", "03"};
  std::map<std::string, std::vector<const DemoCoupon*>> given;
  for (const auto& kind : kCoupons)
    if (kind.agentId == 1024)
      for (int64_t n = 0; n < kind.sentCount; ++n) given[kind.couponType].push_back(&kind);
  std::map<std::string, size_t> next;
  for (int i = 0; i < 22; ++i) {
    const std::string category = categories[i % 3];
    auto& kinds = given[category];
    if (next[category] >= kinds.size()) return false;
    if (!insertHandOut(db, 1024, *kinds[next[category]++], i, i < 14)) return false;
  }
  for (const auto& kind : kCoupons)
    if (kind.agentId != 1024)
      for (int64_t n = 0; n < kind.sentCount; ++n)
        if (!insertHandOut(db, kind.agentId, kind, static_cast<int>(n), true)) return false;
  int64_t orderId = 12001;
  for (const auto& o : kOrders)
    if (!db.execute("UPDATE gift_orders SET submit_time = ? WHERE order_id = ?",
                    {submitTimeOf(o), orderId++}))
      return false;
  return true;
}

bool seedHandOutEnds(SimDatabase& db) {
  return db.execute("UPDATE coupon_hand_outs SET end_time = send_time + ? WHERE end_time IS NULL",
                    {90 * kDay});
}

bool seedClockDatedHandOuts(SimDatabase& db) {
  // The demo hand-outs, dated from the clock when they were made, are kept
  // from then on as milliseconds after midnight of the server's day
  // ("relative"), so that their times follow the clock; a hand-out given
  // later keeps the time it was given.
  const int64_t midnight = simDayMillis(0, 0, 0);
  return db.execute(
             "ALTER TABLE coupon_hand_outs ADD COLUMN relative INTEGER NOT NULL DEFAULT 0") &&
         db.execute(
             "UPDATE coupon_hand_outs SET relative = 1, send_time = send_time - ?,"
             " end_time = end_time - ?, activation_time = activation_time - ?",
             {midnight, midnight, midnight});
}

std::optional<int64_t> handOutsGiven(SimDatabase& db, int64_t agentId,
                                     const std::string& agentCouponId) {
  auto row = db.queryOne(
      "SELECT COUNT(*) FROM coupon_hand_outs WHERE agent_id = ? AND agent_coupon_id = ?",
      {agentId, agentCouponId});
  if (!row) return std::nullopt;
  return integerOf((*row)[0]);
}

std::optional<int64_t> couponsLeft(SimDatabase& db, int64_t agentId,
                                   const std::string& agentCouponId) {
  // A kind's stock is what it was seeded with, left and given together.
  auto row = db.queryOne(
      "SELECT count + sent_count FROM agent_coupons WHERE agent_id = ? AND agent_coupon_id = ?",
      {agentId, agentCouponId});
  if (row.readFailed) return std::nullopt;
  if (!row) return 0;
  const auto given = handOutsGiven(db, agentId, agentCouponId);
  if (!given) return std::nullopt;
  return integerOf((*row)[0]) - *given;
}

bool seedGiftCards(SimDatabase& db) {
  if (!db.execute("CREATE TABLE agent_coupons (agent_id INTEGER NOT NULL,"
                  " agent_coupon_id TEXT NOT NULL, coupon_type TEXT NOT NULL,"
                  " coupon_name TEXT NOT NULL, count INTEGER NOT NULL,"
                  " sent_count INTEGER NOT NULL, PRIMARY KEY (agent_id, agent_coupon_id))") ||
      !db.execute("CREATE TABLE coupon_hand_outs (hand_out_id INTEGER PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, category TEXT NOT NULL, send_to_name TEXT NOT NULL,"
                  " send_to_phone TEXT NOT NULL, send_time INTEGER NOT NULL, end_time INTEGER,"
                  " activation_name TEXT, activation_time INTEGER,"
                  " activation_number INTEGER NOT NULL DEFAULT 0, activated INTEGER NOT NULL)") ||
      !db.execute("CREATE TABLE gift_orders (order_id INTEGER PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, amount REAL NOT NULL, count INTEGER NOT NULL,"
                  " coupon_config_id INTEGER NOT NULL, order_no TEXT NOT NULL,"
                  " paid INTEGER NOT NULL, submit_time TEXT NOT NULL)"))
    return false;
  for (const auto& c : kCoupons) {
    if (!db.execute("INSERT INTO agent_coupons VALUES (?, ?, ?, ?, ?, ?)",
                    {c.agentId, c.agentCouponId, c.couponType, c.couponName, c.count, c.sentCount}))
      return false;
  }
  // Order ids start at 12001.
  int64_t orderId = 12001;
  for (const auto& o : kOrders) {
    if (!db.execute(
            "INSERT INTO gift_orders VALUES (?, 1024, ?, ?, ?, ?, ?, ?)",
            {orderId, o.amount, o.count, kGiftCardConfigId,
             "GC" + std::to_string(orderId) + "A0001", int64_t{o.paid ? 1 : 0}, submitTimeOf(o)}))
      return false;
    ++orderId;
  }
  return true;
}

int64_t requestedPage(const ServiceCall& call) {
  return std::max<int64_t>(1, service::integerValue(service::member(call.body, "pageNo")));
}

double realOf(const SqlValue& value) {
  if (auto* d = std::get_if<double>(&value)) return *d;
  if (auto* n = std::get_if<int64_t>(&value)) return static_cast<double>(*n);
  return 0;
}

int64_t nowMillis() {
  return simMillis();
}

std::optional<GiftOrder> findGiftOrder(SimDatabase& db, int64_t orderId, int64_t agentId) {
  auto row = db.queryRow(
      "SELECT order_id, agent_id, amount, count, order_no, paid FROM gift_orders"
      " WHERE order_id = ? AND agent_id = ?",
      {orderId, agentId});
  if (!row) return std::nullopt;
  const auto& r = *row;
  return GiftOrder{integerOf(r[0]), integerOf(r[1]), realOf(r[2]),
                   integerOf(r[3]), textOf(r[4]),    integerOf(r[5]) != 0};
}

bool markGiftOrderPaid(SimDatabase& db, int64_t orderId) {
  return db.execute("UPDATE gift_orders SET paid = 1 WHERE order_id = ?", {orderId});
}

// The agent's hand-outs, activated or not, of the category "type" ("" for
// all), newest first, 10 a page under "list".
nlohmann::json handOutsAnswer(SimDatabase& db, const ServiceCall& call, bool activated) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  constexpr int64_t kPageSize = 10;
  const std::string type = bodyText(call, "type");
  // A seeded hand-out's times are read on the clock now.
  const int64_t midnight = simDayMillis(0, 0, 0);
  // Each names the card it was given from, as the wallet listed it.
  auto rows = db.query(
      "SELECT h.send_to_name, h.send_to_phone, h.send_time + h.relative * ?,"
      " h.end_time + h.relative * ?, h.category, h.activation_name,"
      " h.activation_time + h.relative * ?, h.activation_number, c.coupon_name"
      " FROM coupon_hand_outs h LEFT JOIN agent_coupons c"
      " ON c.agent_id = h.agent_id AND c.agent_coupon_id = h.agent_coupon_id"
      " WHERE h.agent_id = ? AND h.activated = ? AND (? = '' OR h.category = ?)"
      " ORDER BY h.send_time + h.relative * ? DESC, h.hand_out_id DESC LIMIT ? OFFSET ?",
      {midnight, midnight, midnight, agent->agentId, int64_t{activated ? 1 : 0}, type, type,
       midnight, kPageSize, (requestedPage(call) - 1) * kPageSize});
  if (!rows) return refused("查询失败");
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : *rows) {
    nlohmann::json item = {{"sendToName", textOf(r[0])},  {"sendToPhone", textOf(r[1])},
                           {"sendTime", integerOf(r[2])}, {"category", textOf(r[4])},
                           {"couponName", textOf(r[8])},  {"activationNumber", integerOf(r[7])}};
    if (!isNull(r[3])) item["endTime"] = integerOf(r[3]);
    if (activated) {
      item["activationName"] = textOf(r[5]);
      item["activationTime"] = integerOf(r[6]);
    }
    list.push_back(std::move(item));
  }
  return accepted({{"list", list}});
}

}  // namespace agentsim
