// The guide's worked example: the guide quotes guide_example.h whole, and the
// example's screens work against agentsim as the guide says (page 1 under the
// overlay, the next page on a pull, a row handed over by class name).
#include "guide_example.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kit/net_activity.h"
#include "list_test_support.h"
#include "service/session/shared_instance.h"
#include "support/screen_fixture.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so the caller must check for
// that itself.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KitGuide, QuotesItsWorkedExampleWhole) {
  const std::string example = fileText(AGENT_SOURCE_DIR "/tests/kit/guide_example.h");
  const std::string guide = fileText(AGENT_SOURCE_DIR "/docs/kit-for-screens.md");
  ASSERT_FALSE(example.empty());
  // The match is byte for byte, with the fences directly against the header's first and last
  // bytes. A change to the header, even to its spacing, therefore has to be copied into the guide,
  // and the header must end in a newline.
  EXPECT_NE(guide.find("```cpp\n" + example + "```\n"), std::string::npos)
      << "docs/kit-for-screens.md does not quote tests/kit/guide_example.h as it is";
}

class KitGuideExample : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerNoticeScreens();
  }

 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Twelve entries in pages of ten make two pages, 10 and then 2, so the load-more footer has to
    // show after the first page and go after the second.
    ASSERT_TRUE(sim().setList(
        {{"serviceCode", service::codes::kInformationList}, {"pageSize", 10}, {"totalCount", 12}}));
  }
  void TearDown() override {
    sim().setList({{"serviceCode", service::codes::kInformationList}, {"list", "none"}});
    ScreenTest::TearDown();
  }
  // Lists the page numbers in the order the requests were recorded. A body without pageNo counts
  // as 0, so it shows up as a wrong page in the comparison.
  std::vector<int64_t> pagesAsked() {
    std::vector<int64_t> pages;
    for (const auto& body : receivedBodies(service::codes::kInformationList))
      pages.push_back(body.value("pageNo", int64_t{0}));
    return pages;
  }
};

TEST_F(KitGuideExample, PagesUnderTheOverlayAndHandsARowOver) {
  // Holding back one answer for 0.3 seconds keeps the first request open long enough for the
  // overlay to be looked at. With times at 1, the second page is not held back.
  ASSERT_TRUE(sim().setFault({{"serviceCode", service::codes::kInformationList},
                              {"fault", "stall"},
                              {"seconds", 0.3},
                              {"times", 1}}));
  auto screen = openScreen<NoticeListScreen>("NoticeListScreen");
  ASSERT_TRUE(screen);
  // This has to come before settleRequests, which lets the held request finish.
  auto overlay = session().netTip();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->labelText(), "获取中,请稍候");
  settleRequests();
  driver.settle();
  EXPECT_EQ(screen->list()->ObjectArray().size(), 10u);
  EXPECT_TRUE(screen->list()->hasLoadMoreFooter());

  kittest::pullUp(driver, screen->list()->tableClass()->tableObj(), 80);
  driver.wait(1.5);
  settleRequests();
  driver.settle();
  // Exactly one request for each page, in order: asking for page 1 again or loading twice on one
  // pull would fail here.
  EXPECT_EQ(pagesAsked(), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(screen->list()->ObjectArray().size(), 12u);
  EXPECT_FALSE(screen->list()->hasLoadMoreFooter());

  // Back at the top, as a person scrolls, and a tap on the first row.
  screen->list()->tableClass()->tableObj()->scrollToRowAtIndexPath(
      {0, 0}, platform::ui::TableViewScrollPosition::Top, false);
  driver.settle();
  ASSERT_TRUE(driver.tapText("第1条"));
  driver.settle();
  // The cast gives null when the tap led to some other screen, and the assertion then stops the
  // test before the pointer is used.
  auto notice = std::dynamic_pointer_cast<NoticeScreen>(topOfStack());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->notice(), "第1条");
  EXPECT_EQ(notice->title(), "通知详情");
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(KitGuideExample, AnEmptyListShowsItsEmptyText) {
  // Replaces the twelve entries from SetUp, and must do so before the screen opens and asks for
  // its first page.
  ASSERT_TRUE(sim().setList(
      {{"serviceCode", service::codes::kInformationList}, {"pageSize", 10}, {"totalCount", 0}}));
  auto screen = openScreen<NoticeListScreen>("NoticeListScreen");
  ASSERT_TRUE(screen);
  settleRequests();
  driver.settle();
  EXPECT_TRUE(screen->list()->ObjectArray().empty());
  EXPECT_TRUE(driver.isShowingText("没有此类信息"));
}

}  // namespace
