#include "manage/my_team_controller.h"

void MyTeamController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的团队");
}
