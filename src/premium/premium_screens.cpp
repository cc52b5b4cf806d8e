#include "premium/premium_screens.h"

#include "kit/screen_registry.h"
#include "premium/deposit_premium_list_view_controller.h"
#include "premium/kx_insurance_view_controller.h"

void registerPremiumScreens() {
  kit::registerScreen<DepositPremiumListViewController>("DepositPremiumListViewController");
  kit::registerScreen<KXInsuranceViewController>("KXInsuranceViewController");
}
