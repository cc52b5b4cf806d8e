#include "account/personals_home_view_controller.h"

void PersonalSHomeViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("服务");
}
