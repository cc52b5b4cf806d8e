/*
 * Maps the policy answers onto records nested in three levels: customer information holds a policy
 * list, which holds the policies. Filling starts at the outer table and descends through
 * initWithDictionary of the inner classes, so a failure further down travels back up.
 */
#include "service/records/policy_records.h"

const FieldList<PolicyListItemVO>& PolicyListItemVO::fields() {
  static const auto list = FieldList<PolicyListItemVO>()
                               .integer("policyId", &PolicyListItemVO::policyId)
                               .text("productName", &PolicyListItemVO::productName)
                               .text("policyCode", &PolicyListItemVO::policyCode)
                               .text("state", &PolicyListItemVO::state)
                               .text("applyDate", &PolicyListItemVO::applyDate)
                               .text("validateDate", &PolicyListItemVO::validateDate)
                               .text("endDate", &PolicyListItemVO::endDate)
                               .text("isGigt", &PolicyListItemVO::isGigt)
                               .text("stateDesc", &PolicyListItemVO::stateDesc)
                               .text("sendCode", &PolicyListItemVO::sendCode)
                               .text("sourceId", &PolicyListItemVO::sourceId);
  return list;
}

const FieldList<PolicyListResponseVO>& PolicyListResponseVO::fields() {
  static const auto list = FieldList<PolicyListResponseVO>().with<AbstractResponseVO>().list(
      "policyList", &PolicyListResponseVO::policyList);
  return list;
}

const FieldList<CustomerInfoResponseVO>& CustomerInfoResponseVO::fields() {
  // A missing or null member leaves the pointer null, so readers must test it. A value that is not
  // an object, or one bad entry in its policyList, makes the entire customer answer fail.
  static const auto list = FieldList<CustomerInfoResponseVO>().with<AbstractResponseVO>().record(
      "policyListResponseVO", &CustomerInfoResponseVO::policyListResponseVO);
  return list;
}
