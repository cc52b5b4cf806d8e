#include "manage/manage_screens.h"

#include "kit/screen_registry.h"
#include "manage/download_view_controller.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/knowledge_view_controller.h"
#include "manage/knowledge_web_view_controller.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_controller.h"

namespace {

// A download manager opened by class name: {"fileId", "fileName", "fileType"}
// hands that attachment to it (as getResouce does); it leaves the stack it
// is on, so that the opener shows it on its own.
template <typename Manager>
kit::ScreenPtr openDownloadManager(const nlohmann::json& setup) {
  auto manager = Manager::sharedInstance();
  const auto text = [&](const char* key) {
    const auto found = setup.find(key);
    return found != setup.end() && found->is_string() ? found->template get<std::string>()
                                                      : std::string();
  };
  if (!text("fileId").empty()) {
    Resouce record;
    record.resouceID = text("fileId");
    record.resouceName = text("fileName");
    record.resouceType = text("fileType");
    manager->getResouce(record);
  }
  manager->leaveStack();
  return manager;
}

}  // namespace

void registerManageScreens() {
  kit::registerScreen<KnowledgeViewController>("KnowledgeViewController");
  kit::registerScreen<MyPerformanceController>("MyPerformanceController");
  kit::registerScreen<MyTeamController>("MyTeamController");
  // {"fileId", "fileName", "fileType"}: the manager gets that attachment, then shows; else shows.
  kit::registerScreen("DownloadViewController", openDownloadManager<DownloadViewController>);
  kit::registerScreen("KnowledgeDownloadViewController",
                      openDownloadManager<KnowledgeDownloadViewController>);
  kit::registerScreen<KnowledgeWebViewController>("KnowledgeWebViewController");
}
