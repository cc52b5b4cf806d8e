#include "policy/policy_detail_vo_view_controller.h"

void PolicyDetailVOViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单详情");
}
