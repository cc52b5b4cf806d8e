#include "policy/insurance_management_view_controller.h"

void InsuranceManagementViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("投保管理");
}
