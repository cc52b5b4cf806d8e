#include "account/my_tool_view_controller.h"

void MyToolViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("利益对比工具");
}
