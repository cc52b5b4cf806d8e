#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "service/records/abstract_response_vo.h"
#include "service/records/record_fields.h"

// One policy of a customer: shown by the policy cell, opened in the policy
// detail.
class PolicyListItemVO : public Record<PolicyListItemVO> {
 public:
  int64_t policyId = 0;
  Text productName;
  Text policyCode;
  Text state;  // "1" and "2" are shown highlighted
  Text applyDate;
  Text validateDate;  // epoch milliseconds as text, unchanged
  Text endDate;       // the same
  Text isGigt;
  Text stateDesc;
  Text sendCode;
  Text sourceId;  // "10000" or "10001"

  static const FieldList<PolicyListItemVO>& fields();
};

// A policy list, nested in the customer information answer.
class PolicyListResponseVO : public Record<PolicyListResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<PolicyListItemVO>> policyList;

  static const FieldList<PolicyListResponseVO>& fields();
};

// The customer information answer of services "5004" and "5053".
class CustomerInfoResponseVO : public Record<CustomerInfoResponseVO, AbstractResponseVO> {
 public:
  std::shared_ptr<PolicyListResponseVO> policyListResponseVO;

  static const FieldList<CustomerInfoResponseVO>& fields();
};
