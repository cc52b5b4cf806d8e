#include "premium/deposit_premium_list_view_controller.h"

void DepositPremiumListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("闪购");
}
