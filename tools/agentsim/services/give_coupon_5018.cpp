#include "coupons.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5018": gives one of the calling agent's unused coupons ("couponId") to a
// person ("name", "telephone") and answers the gift text to send them.
nlohmann::json giveCouponTo(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string id = bodyText(call, "couponId");
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 18)
    return refused("该优惠券不能赠送");
  auto coupon = giveCoupon(db, agent->agentId, std::stoll(id), bodyText(call, "name"),
                           bodyText(call, "telephone"));
  if (!coupon) return refused("该优惠券不能赠送");
  return accepted(
      {{"handselMessage", "您好，" + agent->realName + "送您一份" + *coupon +
                              "，请点击领取：http://m.example.cn/coupon/claim?id=" + id}});
}

}  // namespace agentsim
