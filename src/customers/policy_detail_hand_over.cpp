/*
 * Builds the policy detail screen by its registered name, with the policy's code and row as its
 * setup, and pushes it; a failed build is logged and the stack stays as it was.
 */
#include "customers/policy_detail_hand_over.h"

#include <string>

#include "kit/screen_registry.h"
#include "platform/foundation/log.h"
#include "platform/ui/navigation_controller.h"

void openPolicyDetail(platform::ui::NavigationController& stack, const PolicyListItemVO& policy) {
  std::string error;
  auto detail = kit::makeScreen(
      "PolicyDetailVOViewController",
      {{"policyCode", policy.policyCode.value_or("")}, {"paramVO", policy.toDictionary()}}, error);
  if (!detail) return platform::log("policy detail", error);
  stack.pushViewController(detail, true);
}
