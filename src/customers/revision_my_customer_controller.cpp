#include "customers/revision_my_customer_controller.h"

void Revision_MyCustomerController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的客户");
}
