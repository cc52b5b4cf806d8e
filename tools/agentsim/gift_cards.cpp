#include "gift_cards.h"

#include <algorithm>
#include <chrono>

#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {

constexpr int64_t kDay = 24LL * 3600 * 1000;
// 2015-03-01 09:00 UTC, in milliseconds: the demo hand-outs start here.
constexpr int64_t kFirstHandOut = 1425200400000;

struct DemoCoupon {
  int64_t agentId;
  const char* agentCouponId;
  const char* couponType;
  const char* couponName;
  int64_t count;
  int64_t sentCount;
};

// agent01 holds every kind; agent03 vouchers and cards only. One kind of
// agent01 has none left.
const DemoCoupon kCoupons[] = {
    {1024, "000123", "01", "畅行意外险体验卡", 12, 3},
    {1024, "000124", "01", "住院医疗体验卡", 8, 2},
    {1024, "000125", "01", "女性关爱保障卡", 5, 0},
    {1024, "000126", "01", "少儿安康体验卡", 0, 6},
    {1024, "000127", "01", "综合意外险体验卡", 20, 11},
    {1024, "000201", "02", "体检套餐8折卡", 6, 1},
    {1024, "000202", "02", "齿科护理9折卡", 3, 0},
    {1024, "000301", "03", "50元保费抵用券", 10, 4},
    {1024, "000302", "03", "100元保费抵用券", 2, 1},
    {3001, "000311", "03", "30元保费抵用券", 4, 0},
    {3001, "000211", "02", "体检套餐8折卡", 2, 1},
};

struct DemoOrder {
  double amount;
  int64_t count;
  bool paid;
  const char* submitTime;
};

// agent01's orders of gift cards, oldest first.
const DemoOrder kOrders[] = {
    {30, 10, true, "2015-01-05 09:12:44"},      {150, 50, true, "2015-01-18 14:30:02"},
    {280, 100, true, "2015-01-27 16:05:51"},    {30, 10, false, "2015-02-02 10:41:19"},
    {1234.5, 400, true, "2015-02-09 11:20:00"}, {150, 50, true, "2015-02-14 08:55:37"},
    {30, 10, true, "2015-02-21 17:18:26"},      {280, 100, false, "2015-02-28 09:03:15"},
    {150, 50, true, "2015-03-03 13:47:58"},     {30, 10, true, "2015-03-07 15:22:40"},
    {280, 100, true, "2015-03-10 18:09:03"},    {30, 10, false, "2015-03-12 10:20:31"},
};

const char* const kRecipients[][2] = {
    {"王芳", "13812345678"}, {"李娜", "13911112222"}, {"刘洋", "13700001111"},
    {"陈静", "15012348765"}, {"杨磊", "18688889999"}, {"赵敏", "13566667777"},
    {"孙强", "13233334444"}, {"周婷", "15899990000"},
};

bool seedHandOuts(SimDatabase& db) {
  // 14 taken up by their recipients, 8 not yet; categories in turn.
  const char* const categories[] = {"01", "02", "03"};
  for (int i = 0; i < 22; ++i) {
    const bool activated = i < 14;
    const auto& who = kRecipients[i % 8];
    const int64_t sent = kFirstHandOut + i * 2 * kDay;
    // Every third hand-out has no end date.
    const SqlValue end = i % 3 == 2 ? SqlValue(nullptr) : SqlValue(sent + 90 * kDay);
    const SqlValue activation = activated ? SqlValue(sent + kDay) : SqlValue(nullptr);
    if (!db.execute("INSERT INTO coupon_hand_outs (agent_id, category, send_to_name, send_to_phone,"
                    " send_time, end_time, activation_name, activation_time, activation_number,"
                    " activated) VALUES (1024, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {categories[i % 3], who[0], who[1], sent, end,
                     activated ? SqlValue(std::string(who[0])) : SqlValue(nullptr), activation,
                     int64_t{activated ? 1 : 0}, int64_t{activated ? 1 : 0}}))
      return false;
  }
  return true;
}

}  // namespace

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
             "GC" + std::to_string(orderId) + "A0001", int64_t{o.paid ? 1 : 0}, o.submitTime}))
      return false;
    ++orderId;
  }
  return seedHandOuts(db);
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
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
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
  auto rows = db.query(
      "SELECT send_to_name, send_to_phone, send_time, end_time, category, activation_name,"
      " activation_time, activation_number FROM coupon_hand_outs"
      " WHERE agent_id = ? AND activated = ? AND (? = '' OR category = ?)"
      " ORDER BY send_time DESC, hand_out_id DESC LIMIT ? OFFSET ?",
      {agent->agentId, int64_t{activated ? 1 : 0}, type, type, kPageSize,
       (requestedPage(call) - 1) * kPageSize});
  if (!rows) return refused("查询失败");
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : *rows) {
    nlohmann::json item = {{"sendToName", textOf(r[0])},
                           {"sendToPhone", textOf(r[1])},
                           {"sendTime", integerOf(r[2])},
                           {"category", textOf(r[4])},
                           {"activationNumber", integerOf(r[7])}};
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
