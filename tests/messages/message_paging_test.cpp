// The message lists that delete, paged against agentsim after a deletion
// made through the screen: every message the server still holds shows once
// when the list is pulled to its end, and the list stops at its end.
#include <algorithm>
#include <functional>

#include "kit/screen_request.h"
#include "message_test_support.h"
#include "messages/collect_cell.h"
#include "messages/collect_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/mess_table_view_cell.h"
#include "messages/message_list_support.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

namespace messagetest {
namespace {

using platform::ui::IndexPath;

constexpr int64_t kPageSize = 10;

// Deleting changes the agent's messages: a suite (and a world) of its own.
class MessagePaging : public MessagesTest {
 protected:
  // The ids of every message the server holds for a list, read page by
  // page straight from agentsim.
  std::vector<int64_t> serverIds(const char* code, const nlohmann::json& body) {
    std::vector<int64_t> ids;
    for (int64_t page = 1;; ++page) {
      nlohmann::json ask = body;
      ask["pageNo"] = std::to_string(page);
      nlohmann::json answer;
      bool answered = false;
      kit::sendRequest(code, ask, {}, [&](const nlohmann::json& result) {
        answer = result;
        answered = true;
      });
      settleRequests();
      EXPECT_TRUE(answered) << code << " page " << page;
      const auto& list = service::member(answer, "messageList");
      if (!answered || !list.is_array() || list.empty()) return ids;
      for (const auto& message : list)
        ids.push_back(service::integerValue(service::member(message, "messageId")));
    }
  }

  static std::vector<int64_t> shownIds(const MessageListScreen& screen) {
    std::vector<int64_t> ids;
    const auto& list = *screen.messObj();
    for (size_t i = 0; i < message_list::messageCount(list); ++i)
      ids.push_back(message_list::messageAt(list, i)->messageId);
    return ids;
  }

  // Ticks the message at that position of the list in edit mode.
  void tick(MessageListScreen& screen, size_t position) {
    const auto& table = screen.messObj()->tableClass()->tableObj();
    const IndexPath path{0, static_cast<int>(2 * position)};
    table->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    // The tick box: a tap on the card may land on one of its pictures.
    auto cell = table->cellForRowAtIndexPath(path);
    platform::ui::ViewPtr box;
    if (auto card = std::dynamic_pointer_cast<CollectCell>(cell)) box = card->Isselect();
    if (auto row = std::dynamic_pointer_cast<MessTableViewCell>(cell)) box = row->Isselect();
    ASSERT_TRUE(box && driver.tap(box));
    ASSERT_EQ(screen.getSelectMessageIds(),
              std::vector<std::string>{
                  std::to_string(message_list::messageAt(*screen.messObj(), position)->messageId)});
  }
};

// A list that deletes: how it opens, what it pages with and the panel
// button that deletes the ticked messages from it.
struct DeletingList {
  const char* what;
  const char* className;
  nlohmann::json setup;
  const char* pageCode;
  nlohmann::json pageBody;
  int64_t deleteTag;
  bool confirms;  // the deletion asks "确认是否删除" first
};

TEST_F(MessagePaging, AfterADeletionEveryMessageShowsOnceAndTheListEnds) {
  // Every message of 业绩战报 is also a favourite, so that the favourites
  // run to three pages too.
  nlohmann::json collect = nlohmann::json::array();
  for (int64_t id : serverIds(service::codes::kMessageList, {{"messageType", "002"}}))
    collect.push_back(std::to_string(id));
  bool collected = false;
  kit::sendRequest(service::codes::kCollectMessages, {{"messageIds", collect}}, {},
                   [&](const nlohmann::json&) { collected = true; });
  settleRequests();
  ASSERT_TRUE(collected);
  ASSERT_EQ(serverIds(service::codes::kMessageList, {{"messageType", "002"}}).size(), 23u);

  const DeletingList lists[] = {
      {"我的收藏", "CollectViewController", nlohmann::json::object(),
       service::codes::kFavouriteMessages, nlohmann::json::object(),
       CollectViewController::kRemoveTag, false},
      {"业绩战报",
       "MessAgeViewController",
       {{"messageType", "002"}},
       service::codes::kMessageList,
       {{"messageType", "002"}},
       MessAgeViewController::kDeleteTag,
       true},
  };
  struct Deletion {
    const char* what;
    int pagesShown;
    // The position in the page: 0 first, 4 middle, 9 last.
    size_t inPage;
    int page;
  };
  // 业绩战报 holds 23 messages: a full page 2 only before the others go.
  const Deletion deletions[] = {
      {"last of page 2", 2, 9, 2},
      {"first of page 1", 1, 0, 1},
      {"middle of page 1", 1, 4, 1},
      {"last of page 1", 1, 9, 1},
  };
  for (double height : {568.0, 480.0}) {
    useScreenHeight(height);
    for (const auto& list : lists) {
      for (const auto& deletion : deletions) {
        if (height < 568 && deletion.pagesShown > 1) continue;
        SCOPED_TRACE(std::string(list.what) + " at " + std::to_string(static_cast<int>(height)) +
                     ": " + deletion.what);
        auto screen = open<MessageListScreen>(list.className, list.setup);
        ASSERT_TRUE(screen);
        const auto& table = screen->messObj()->tableClass()->tableObj();
        for (int p = 1; p < deletion.pagesShown; ++p) pullUp(table);
        const size_t shown = message_list::messageCount(*screen->messObj());
        ASSERT_TRUE(sim().clearRequests());  // from here on, the list's own pages
        ASSERT_EQ(shown, static_cast<size_t>(kPageSize * deletion.pagesShown));
        ASSERT_TRUE(tapBarItem());
        tick(*screen, static_cast<size_t>(deletion.page - 1) * kPageSize + deletion.inPage);
        ASSERT_TRUE(driver.tap(screen->bottomPanel()->viewWithTag(list.deleteTag)));
        if (list.confirms) ASSERT_TRUE(driver.tapAlertButton("确定"));
        answer();
        dismissAlerts();
        ASSERT_EQ(message_list::messageCount(*screen->messObj()), shown - 1);

        for (int pulls = 0; screen->messObj()->hasLoadMoreFooter() && pulls < 10; ++pulls)
          pullUp(table);
        EXPECT_FALSE(screen->messObj()->hasLoadMoreFooter()) << "the list never ends";
        std::vector<int64_t> asked;
        for (const auto& body : receivedBodies(list.pageCode))
          asked.push_back(service::integerValue(service::member(body, "pageNo")));

        const auto held = serverIds(list.pageCode, list.pageBody);
        EXPECT_GE(held.size(), shown) << "the list went on past what was shown";
        EXPECT_EQ(shownIds(*screen), held);
        const auto emptyPages = std::count_if(asked.begin(), asked.end(), [&](int64_t page) {
          return (page - 1) * kPageSize >= static_cast<int64_t>(held.size());
        });
        EXPECT_LE(emptyPages, 1) << "pages asked: " << testing::PrintToString(asked);
        stack()->popViewControllerAnimated(false);
        answer();
      }
    }
  }
}

}  // namespace
}  // namespace messagetest
