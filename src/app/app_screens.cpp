/*
 * Calls each feature area's own registration function in turn, kit first and shell last; a new
 * area's screens stay unregistered here until its call is added to the list.
 */
#include "app/app_screens.h"

#include "account/account_screens.h"
#include "customers/customers_screens.h"
#include "kit/kit_screens.h"
#include "manage/manage_screens.h"
#include "messages/messages_screens.h"
#include "policy/policy_screens.h"
#include "premium/premium_screens.h"
#include "products/products_screens.h"
#include "shell/shell_screens.h"

void registerAllScreens() {
  registerKitScreens();
  registerAccountScreens();
  registerCustomersScreens();
  registerPolicyScreens();
  registerPremiumScreens();
  registerProductsScreens();
  registerManageScreens();
  registerMessagesScreens();
  registerShellScreens();
}
