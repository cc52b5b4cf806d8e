#include "message_test_support.h"

#include "kit/kit_test_support.h"
#include "kit/screen_registry.h"
#include "messages/messages_screens.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"

namespace messagetest {

void MessagesTest::SetUpTestSuite() {
  ScreenTest::SetUpTestSuite();
  registerMessagesScreens();
  // The download manager is another area's; its class name is the contract.
  kit::registerScreen("KnowledgeDownloadViewController", [](const nlohmann::json& setup) {
    DownloadProbe::openings.push_back(setup);
    auto probe = std::make_shared<DownloadProbe>();
    probe->setup = setup;
    return probe;
  });
}

void MessagesTest::answer() {
  driver.settle();  // requests that a transition's appearance starts
  settleRequests();
  driver.settle();
}

std::shared_ptr<VirelanPenViewController> MessagesTest::openHub() {
  hub = open<VirelanPenViewController>("VirelanPenViewController");
  return hub;
}

std::string MessagesTest::badgeAt(int64_t position) const {
  auto badge = hub->ButObj()->viewWithTag(position + publicOptionButtonController::kBadgeTagOffset);
  if (!badge || badge->isHidden()) return "";
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(
      badge->viewWithTag(position + publicOptionButtonController::kBadgeLabelTagOffset));
  return label ? label->text() : "?";
}

std::vector<std::string> MessagesTest::tileTitles() const {
  std::vector<std::string> titles;
  for (const auto& tile : hub->moduleObj()) titles.push_back(tile.title);
  return titles;
}

bool MessagesTest::tapTile(const std::string& title) {
  const auto& tiles = hub->moduleObj();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].title != title) continue;
    if (!driver.tap(hub->ButObj()->viewWithTag(static_cast<int64_t>(i) + 1))) return false;
    answer();
    return true;
  }
  return false;
}

bool MessagesTest::tapBarItem() {
  auto item = topOfStack()->navigationItem()->rightBarButtonItem();
  return item && driver.tap(item->customView());
}

void MessagesTest::pullUp(const std::shared_ptr<platform::ui::ScrollView>& table) {
  pullPastEnd(table, 80, 1.6);
}

void MessagesTest::keepScreen(const std::string& name) {
  platform::ui::Application::shared().layoutIfNeeded();
  auto picture = platform::render::snapshotScreen();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(kittest::keepSnapshot(*picture, name));
}

std::vector<nlohmann::json> MessagesTest::servletCalls(const std::string& servlet) {
  std::vector<nlohmann::json> calls;
  for (const auto& entry : sim().requests())
    if (entry.value("servlet", "") == servlet)
      calls.push_back(entry.value("query", nlohmann::json()));
  return calls;
}

}  // namespace messagetest
