#include "manage/my_performance_controller.h"

void MyPerformanceController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的佣金");
}
