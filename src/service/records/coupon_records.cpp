/*
 * Maps the coupon answer to nested records: the answer holds groups, and each group holds its
 * coupons. Each field list is a function-local static, built on the first call and returned by
 * reference afterwards.
 */
#include "service/records/coupon_records.h"

const FieldList<CouponVO>& CouponVO::fields() {
  static const auto list = FieldList<CouponVO>()
                               .text("agentCouponId", &CouponVO::agentCouponId)
                               .text("couponName", &CouponVO::couponName)
                               .text("count", &CouponVO::count)
                               .text("sentCount", &CouponVO::sentCount);
  return list;
}

const FieldList<CouponGroupVO>& CouponGroupVO::fields() {
  static const auto list = FieldList<CouponGroupVO>()
                               .text("couponType", &CouponGroupVO::couponType)
                               .list("couponGroup", &CouponGroupVO::couponGroup);
  return list;
}

const FieldList<AgentCouponResponseVO>& AgentCouponResponseVO::fields() {
  // The with call brings in the base's code and showMessage, which are therefore not repeated
  // here.
  static const auto list = FieldList<AgentCouponResponseVO>().with<AbstractResponseVO>().list(
      "couponGroups", &AgentCouponResponseVO::couponGroups);
  return list;
}
