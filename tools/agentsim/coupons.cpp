/*
 * Creates a table of demo coupons and hands them out to people. A coupon is free while its
 * given_to is NULL; giving it fills in the name and telephone within a transaction, so a second
 * attempt on the same id finds no free row. The table has to be seeded before a coupon can be
 * given.
 */
#include "coupons.h"

namespace agentsim {

bool seedAgentCoupons(SimDatabase& db) {
  if (!db.execute("CREATE TABLE gift_form_coupons (agent_coupon_id INTEGER PRIMARY KEY,"
                  " agent_id INTEGER NOT NULL, coupon_name TEXT NOT NULL,"
                  " given_to TEXT, given_phone TEXT)"))
    return false;
  struct Coupon {
    int64_t id;
    int64_t agentId;
    const char* name;
    const char* givenTo;
  };
  // Coupon 90006 starts out given, so giveCoupon finds no free row for it; 90101 belongs to
  // another agent.
  const Coupon demo[] = {
      {90001, 1024, "百万医疗保险体验券", nullptr},
      {90002, 1024, "无忧意外伤害保险赠险", nullptr},
      {90003, 1024, "少儿教育金保险折扣券", nullptr},
      {90004, 1024, "住院津贴保险赠险", nullptr},
      {90005, 1024, "定期寿险代金券", nullptr},
      {90006, 1024, "百万医疗保险体验券", "刘芳"},
      {90101, 4300000000123, "无忧意外伤害保险赠险", nullptr},
  };
  for (const auto& c : demo) {
    const SqlValue given = c.givenTo ? SqlValue(std::string(c.givenTo)) : SqlValue(nullptr);
    if (!db.execute(
            "INSERT INTO gift_form_coupons (agent_coupon_id, agent_id, coupon_name, given_to)"
            " VALUES (?,?,?,?)",
            {c.id, c.agentId, std::string(c.name), given}))
      return false;
  }
  return true;
}

std::optional<std::string> giveCoupon(SimDatabase& db, int64_t agentId, int64_t agentCouponId,
                                      const std::string& name, const std::string& telephone) {
  std::optional<std::string> couponName;
  db.transaction([&] {
    auto row = db.queryRow(
        "SELECT coupon_name FROM gift_form_coupons WHERE agent_coupon_id = ? AND agent_id = ? AND "
        "given_to IS NULL",
        {agentCouponId, agentId});
    if (!row) return false;
    // The id alone is enough here, since the SELECT has already checked the owner and that the
    // coupon is free.
    if (!db.execute("UPDATE gift_form_coupons SET given_to = ?, given_phone = ? WHERE "
                    "agent_coupon_id = ?",
                    {name, telephone, agentCouponId}))
      return false;
    couponName = textOf((*row)[0]);
    return true;
  });
  return couponName;
}

}  // namespace agentsim
