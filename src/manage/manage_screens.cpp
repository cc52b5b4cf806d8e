#include "manage/manage_screens.h"

#include "kit/screen_registry.h"
#include "manage/knowledge_view_controller.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_controller.h"

void registerManageScreens() {
  kit::registerScreen<KnowledgeViewController>("KnowledgeViewController");
  kit::registerScreen<MyPerformanceController>("MyPerformanceController");
  kit::registerScreen<MyTeamController>("MyTeamController");
}
