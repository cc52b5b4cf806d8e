#include "policy/policy_screens.h"

#include "kit/screen_registry.h"
#include "policy/insurance_management_view_controller.h"

void registerPolicyScreens() {
  kit::registerScreen<InsuranceManagementViewController>("InsuranceManagementViewController");
}
