#include "messages/my_information_view_controller.h"

void MyInformationViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的资讯");
}
