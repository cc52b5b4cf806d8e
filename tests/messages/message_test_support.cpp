#include "message_test_support.h"

#include "kit/kit_test_support.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"

namespace messagetest {

void MessageCentreTest::signInAndOpenHub(const std::string& user, const std::string& password) {
  startServer();
  launchSignedIn(user, password);
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(4)));
  answer();
  hub = top<VirelanPenViewController>();
  ASSERT_TRUE(hub);
}

void MessageCentreTest::answer() {
  driver.settle();  // requests that a transition's appearance starts
  settleRequests();
  driver.settle();
}

std::string MessageCentreTest::badgeAt(int64_t position) const {
  auto badge = hub->ButObj()->viewWithTag(position + publicOptionButtonController::kBadgeTagOffset);
  if (!badge || badge->isHidden()) return "";
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(
      badge->viewWithTag(position + publicOptionButtonController::kBadgeLabelTagOffset));
  return label ? label->text() : "?";
}

bool MessageCentreTest::tapTile(const std::string& title) {
  const auto& tiles = hub->moduleObj();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].title != title) continue;
    if (!driver.tap(hub->ButObj()->viewWithTag(static_cast<int64_t>(i) + 1))) return false;
    answer();
    return true;
  }
  return false;
}

std::shared_ptr<MessAgeViewController> MessageCentreTest::openList(const std::string& title) {
  signInAndOpenHub();
  if (!hub || !tapTile(title)) return nullptr;
  return top<MessAgeViewController>();
}

bool MessageCentreTest::tapBarItem() {
  auto item = topOfStack()->navigationItem()->rightBarButtonItem();
  return item && driver.tap(item->customView());
}

void MessageCentreTest::pullUp(const std::shared_ptr<platform::ui::ScrollView>& table) {
  table->setContentOffset({0, std::max(0.0, table->maximumContentOffset().y)});
  auto drag = driver.beginDrag(table);
  drag.moveBy(0, -80);
  drag.release();
  driver.wait(1.6);
  answer();
}

void MessageCentreTest::keepScreen(const std::string& name) {
  platform::ui::Application::shared().layoutIfNeeded();
  auto picture = platform::render::snapshotScreen();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(kittest::keepSnapshot(*picture, name));
}

std::vector<std::string> MessageCentreTest::tileTitles() const {
  std::vector<std::string> titles;
  for (const auto& tile : hub->moduleObj()) titles.push_back(tile.title);
  return titles;
}

}  // namespace messagetest
