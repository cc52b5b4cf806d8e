#include "manage/manage_screens.h"

#include "kit/screen_registry.h"
#include "manage/commission_detail_controller.h"
#include "manage/commission_list_model.h"
#include "manage/commission_page_address.h"
#include "manage/commission_summary_controller.h"
#include "manage/download_view_controller.h"
#include "manage/info_list_view_controller.h"
#include "manage/knowledge_detail_view_controller.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/knowledge_list_view_controller.h"
#include "manage/knowledge_view_controller.h"
#include "manage/knowledge_web_view_controller.h"
#include "manage/kx_video_detail_view_controller.h"
#include "manage/kx_video_list_view_controller.h"
#include "manage/move_scale_image_view.h"
#include "manage/mr_zoom_scroll_view.h"
#include "manage/my_concession_view_controller.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_controller.h"
#include "manage/picture_view_screen.h"
#include "manage/revision_commission_detail_controller.h"
#include "manage/revision_commission_list_controller.h"
#include "manage/team_performance_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image.h"
#include "service/codec/json_values.h"
#include "service/download/download_owners.h"
#include "service/session/shared_instance.h"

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
  } else {
    manager->setShownFor("");  // opened for no attachment in particular
  }
  manager->leaveStack();
  return manager;
}

}  // namespace

namespace {

// Downloads an earlier run left unfinished go on once an agent has signed
// in: the download manager is built for them (settling and resuming them)
// only when there are some.
//
// Downloads belong to the agent who asked for them: a sign-out stops his
// transfers, and his next sign-in shows and resumes them.
void resumeDownloadsOnSignIn() {
  installDownloadOwner();
  DownloadListsScreen::installFailureNotice();
  static const int owner = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&owner, "Login_Success");
  center.addObserver(&owner, "Login_Success", [](const platform::Notification&) {
    adoptEarlierDownloads();
    DownloadListsScreen::signInChanged();
    if (!DownloadListsScreen::downloadingRecords().empty())
      KnowledgeDownloadViewController::sharedInstance()->resumeLeftDownloads();
  });
  // Signed out on whichever thread: the managers follow on the main one.
  SharedInstance::setSignOutListener("downloads", [] {
    platform::RunLoop::main().post([] { DownloadListsScreen::signInChanged(); });
  });
}

}  // namespace

void registerManageScreens() {
  resumeDownloadsOnSignIn();
  kit::registerScreen<KnowledgeViewController>("KnowledgeViewController");
  kit::registerScreen<MyPerformanceController>("MyPerformanceController");
  kit::registerScreen<MyTeamController>("MyTeamController");
  kit::registerScreen<Revision_CommissionListController>("Revision_CommissionListController");
  // {"dataModel": a payout as the payout list receives it}
  kit::registerScreen("Revision_CommissionDetailController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<Revision_CommissionDetailController>();
    screen->setDataModel(CommissionListModel::fromJson(setup.value("dataModel", nlohmann::json())));
    return screen;
  });
  // {"agentId", "agentName", "agentCode"}: the member, asked for at once.
  kit::registerScreen("TeamPerformanceController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<TeamPerformanceController>();
    TeamModel member;
    member.teamAgentId = service::textValue(service::member(setup, "agentId"));
    member.teamAgentName = service::textValue(service::member(setup, "agentName"));
    member.teamAgentCode = service::textValue(service::member(setup, "agentCode"));
    screen->setMemberInfo(std::move(member));
    screen->setAskOnLoad(true);
    return screen;
  });
  // An own-mode commission screen that shows the month query pop-up.
  kit::registerScreen("CommissionPollView", [](const nlohmann::json&) {
    auto screen = std::make_shared<MyPerformanceController>();
    screen->setShowsPollOnAppear(true);
    return screen;
  });
  // {"commissionMonth": "yyyy-MM"}
  kit::registerScreen("CommissionSummaryController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<CommissionSummaryController>();
    screen->setCommissionMonth(service::textValue(service::member(setup, "commissionMonth")));
    return screen;
  });
  kit::registerScreen<MyConcessionViewController>("MyConcessionViewController");
  kit::registerScreen<KXVideoListViewController>("KXVideoListViewController");
  // The picture views, each on a plain screen holding a picture.
  kit::registerScreen("MRZoomScrollView", [](const nlohmann::json&) {
    return std::make_shared<PictureViewScreen>(
        "MRZoomScrollView", [](const platform::ui::Rect& area) {
          auto zoom = MRZoomScrollView::initWithFrame(area);
          zoom->imageView()->setImage(platform::ui::Image::named("homePage_1.png"));
          return zoom;
        });
  });
  kit::registerScreen("MoveScaleImageView", [](const nlohmann::json&) {
    return std::make_shared<PictureViewScreen>(
        "MoveScaleImageView", [](const platform::ui::Rect& area) {
          auto lens = std::make_shared<MoveScaleImageView>(area);
          lens->setImage(platform::ui::Image::named("homePage_1.png"));
          return lens;
        });
  });
  // {"choices": ["配偶", "子女", …]} (texts, or objects with a "value")
  kit::registerScreen("InfoListViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<InfoListViewController>();
    nlohmann::json choices = nlohmann::json::array();
    const auto& given = service::member(setup, "choices");
    if (given.is_array())
      for (const auto& choice : given)
        choices.push_back(choice.is_object() ? choice : nlohmann::json{{"value", choice}});
    screen->setInfoDataArr(std::move(choices));
    return screen;
  });
  // {"fileId", "fileName", "fileType"}: the manager gets that attachment, then shows; else shows.
  kit::registerScreen("DownloadViewController", openDownloadManager<DownloadViewController>);
  kit::registerScreen("KnowledgeDownloadViewController",
                      openDownloadManager<KnowledgeDownloadViewController>);
  kit::registerScreen<KnowledgeWebViewController>("KnowledgeWebViewController");
  // {"commissionMonth": "yyyy-MM"}: the older commission page of that month.
  kit::registerScreen("CommissionDetailController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<CommissionDetailController>();
    screen->setDetailUrl(olderCommissionDetailAddress(
        service::textValue(service::member(setup, "commissionMonth"))));
    return screen;
  });
  // {"docsType"}: the documents of a product of the learning library.
  kit::registerScreen("KnowledgeListViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<KnowledgeListViewController>();
    screen->setDocsType(service::textValue(service::member(setup, "docsType")));
    return screen;
  });
  // {"docsId"}: one document of the learning library.
  kit::registerScreen("KnowledgeDetailViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<KnowledgeDetailViewController>();
    screen->setDocsId(service::textValue(service::member(setup, "docsId")));
    return screen;
  });
  // {"urlAddress"}: a learning video's page.
  kit::registerScreen("KXVideoDetailViewController", [](const nlohmann::json& setup) {
    auto screen = std::make_shared<KXVideoDetailViewController>();
    screen->setTitle("影像详情");
    screen->setUrlAddress(service::textValue(service::member(setup, "urlAddress")));
    return screen;
  });
}
