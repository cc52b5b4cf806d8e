#pragma once

#include <optional>

#include "service/records/abstract_response_vo.h"
#include "service/records/record_fields.h"

// One coupon of the agent; the wallet keeps a chosen one as toDictionary().
class CouponVO : public Record<CouponVO> {
 public:
  Text agentCouponId;
  Text couponName;
  Text count;      // still held
  Text sentCount;  // given away

  static const FieldList<CouponVO>& fields();
};

class CouponGroupVO : public Record<CouponGroupVO> {
 public:
  Text couponType;  // "01", "02" or another code
  std::optional<RecordList<CouponVO>> couponGroup;

  static const FieldList<CouponGroupVO>& fields();
};

// The agent's coupons (answer of "5017").
class AgentCouponResponseVO : public Record<AgentCouponResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<CouponGroupVO>> couponGroups;

  static const FieldList<AgentCouponResponseVO>& fields();
};
