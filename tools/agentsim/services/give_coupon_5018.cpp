#include "coupons.h"
#include "gift_cards.h"
#include "platform/foundation/mobile_number.h"
#include "platform/foundation/person_name.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {

// The coupons that the gift-recipient form hands out (the customer book's
// demo data): one person per coupon, the gift text to send them.
nlohmann::json giveFormCoupon(SimDatabase& db, const Agent& agent, const ServiceCall& call) {
  const std::string id = bodyText(call, "couponId");
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 18)
    return refused("该优惠券不能赠送");
  auto coupon = giveCoupon(db, agent.agentId, std::stoll(id),
                           platform::personNameOf(bodyText(call, "name")).value_or(""),
                           bodyText(call, "telephone"));
  if (!coupon) return refused("该优惠券不能赠送");
  return accepted(
      {{"handselMessage", "您好，" + agent.realName + "送您一份" + *coupon +
                              "，请点击领取：http://m.example.cn/coupon/claim?id=" + id}});
}

}  // namespace

// "5018": hands one coupon of the agent's kind "couponId" (its number read
// as an integer, so "123" names "000123") to "name" at "telephone": a
// hand-out not yet activated, which the kind's counts are read from (one
// less left, one more given).
nlohmann::json giveCoupon(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t couponId = service::integerValue(service::member(call.body, "couponId"));
  // A name of blanks names nobody: the hand-out keeps the name trimmed.
  const std::string name = platform::personNameOf(bodyText(call, "name")).value_or("");
  const std::string telephone = bodyText(call, "telephone");
  if (name.empty() || telephone.empty()) return refused("请填写受赠人姓名和手机号码");
  if (!platform::mobileNumberOf(telephone)) return refused("手机号码格式不正确");
  auto coupon = db.queryOne(
      "SELECT agent_coupon_id, coupon_type, coupon_name FROM agent_coupons"
      " WHERE agent_id = ? AND CAST(agent_coupon_id AS INTEGER) = ?",
      {agent->agentId, couponId});
  if (coupon.readFailed) return refused(kReadFailed);
  if (!coupon) return giveFormCoupon(db, *agent, call);
  const std::string couponName = textOf((*coupon)[2]);
  const int64_t now = nowMillis();
  // What is left is read and the hand-out written under one write lock: two
  // hand-outs at once never both take the last coupon.
  bool noneLeft = false;
  bool unread = false;
  const bool ok = db.transaction([&] {
    const auto left = couponsLeft(db, agent->agentId, textOf((*coupon)[0]));
    unread = !left;
    noneLeft = left && *left <= 0;
    return left && !noneLeft &&
           db.execute(
               "INSERT INTO coupon_hand_outs (agent_id, category, send_to_name, send_to_phone,"
               " send_time, end_time, activated, agent_coupon_id) VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
               {agent->agentId, textOf((*coupon)[1]), name, telephone, now,
                now + 90LL * 24 * 3600 * 1000, textOf((*coupon)[0])});
  });
  if (unread) return refused(kReadFailed);
  if (noneLeft) return refused("该优惠券已赠送完毕");
  if (!ok) return refused("赠送失败");
  return accepted(
      {{"handselMessage", "尊敬的" + name + "，您的朋友" + agent->realName + "送您一份" +
                              couponName + "，请在90天内登录官网激活领取。"}});
}

}  // namespace agentsim
