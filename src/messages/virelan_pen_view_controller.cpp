#include "messages/virelan_pen_view_controller.h"

void VirelanPenViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("消息");
}
