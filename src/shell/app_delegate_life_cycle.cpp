// Becoming active (the silent re-sign-in, the badge) and the return to the
// foreground (unfinished downloads resumed).
#include "kit/alert_queue.h"
#include "kit/requests.h"
#include "kit/screen_request.h"
#include "manage/knowledge_download_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/network_end.h"
#include "platform/ui/application.h"
#include "service/data/resouce.h"
#include "service/records/login_records.h"
#include "service/request/service_codes.h"
#include "service/request/sign_in_session.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"

namespace {
bool isPresentText(const std::optional<std::string>& text) {
  return text && !text->empty();
}
}  // namespace

void AppDelegate::applicationDidBecomeActive(platform::ui::Application& app) {
  silentSignInAgain();
  if (app.applicationIconBadgeNumber() >= 1) app.setApplicationIconBadgeNumber(0);
}

void AppDelegate::silentSignInAgain() {
  auto& session = SharedInstance::sharedInstance();
  const auto userName = session.getAppUserName();
  const auto password = session.getAppPassWord();
  if (!session.alreadyLanded() || !isPresentText(userName) || !isPresentText(password)) return;
  nlohmann::json body = {{"userName", *userName},
                         {"password", *password},
                         {"deviceKey", session.key()},
                         {"Active", "Active"}};
  // Silent: the layer shows nothing for it, and neither does the kit. No
  // screen owns it: it belongs to the application, which outlives every
  // screen, and the application's end drops it (kit::endAllRequests), so it
  // keeps the road without a screen, the delegate held weakly.
  kit::sendRequest(
      service::codes::kSignIn, std::move(body),
      {.needUserId = false, .needPassword = false, .quietFailure = true, .withCompletion = true},
      {.success = kit::whileAlive(shared_from_this(), &AppDelegate::signedInAgain),
       .refusal = [](const nlohmann::json&) {}});
}

void AppDelegate::signedInAgain(const nlohmann::json& result) {
  // The agent code is kept as the server sends it, as every sign-in does.
  const auto stored = SharedInstance::sharedInstance().getAppPassWord().value_or("");
  auto record = fillSessionFromSignIn(result, stored);
  platform::NotificationCenter::defaultCenter().post("Login_Success");
  setAgentObj(record ? record->agentVO : nullptr);
}

void AppDelegate::applicationWillTerminate(platform::ui::Application&) {
  kit::endAllRequests();
  platform::stopNetwork();
  kit::endAlerts();
  platform::log("application", "ended");
}

void AppDelegate::applicationWillEnterForeground(platform::ui::Application&) {
  // Unfinished downloads are kept with their partial files: those still
  // under way go on, and those whose transfer ended meanwhile (shown as
  // stopped) start again where their files end.
  if (Resouce::owner().empty() || DownloadListsScreen::downloadingRecords().empty()) return;
  KnowledgeDownloadViewController::sharedInstance()->resumeLeftDownloads();
}
