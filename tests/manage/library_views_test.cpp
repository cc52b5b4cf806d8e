// Commission by product group, the learning videos, the picture views and
// the choice list, opened by class name as a script opens them.
#include <cmath>
#include <set>

#include "kit/date_util.h"
#include "kit/kit_test_support.h"
#include "manage/info_list_view_controller.h"
#include "manage/kx_video_detail_view_controller.h"
#include "manage/kx_video_list_view_controller.h"
#include "manage/manage_screen_test.h"
#include "manage/move_scale_image_view.h"
#include "manage/mr_zoom_scroll_view.h"
#include "manage/my_concession_view_controller.h"
#include "manage/picture_view_screen.h"
#include "manage/video_list_table_view_cell.h"
#include "platform/foundation/notification_center.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "support/failed_answers.h"
#include "tools/agentsim/sim_exchange.h"

namespace {

using platform::ui::Rect;

using LibraryViews = managetest::ManageScreenTest;

TEST_F(LibraryViews, ProductGroupsOpenAndCloseOneRowEach) {
  auto screen = openScreen<MyConcessionViewController>("MyConcessionViewController");
  ASSERT_TRUE(screen);
  waitForAnswers();
  EXPECT_EQ(screen->title(), "我的佣金");
  // The app's own requests are read here, before the test itself asks agentsim for 5042 further
  // down, so the count of one stands for the screen alone.
  const auto bodies = receivedBodies("5042");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["pageNo"], "1");
  auto table = screen->listObj()->tableClass()->tableObj();
  const size_t groups = screen->listObj()->ObjectArray().size();
  ASSERT_GE(groups, 3u);
  // Each group takes two sections: section 2k has the header and row of group k, section 2k + 1 is
  // the gap under it.
  ASSERT_EQ(table->numberOfSections(), static_cast<int>(groups * 2));
  // The first three groups cover sections 0 to 5, which the check for at least three groups makes
  // sure exist. Even sections are 44-point headers, odd ones 10-point gaps, and with every group
  // closed none has a row.
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(screen->heightForHeaderInSection(*table, s), s % 2 == 0 ? 44 : 10) << s;
    EXPECT_EQ(table->numberOfRowsInSection(s), 0) << s;
  }
  // Each header reads, beside its captions, what agentsim says the group
  // brought agent01 in the latest month paid: a figure and "已发放", or
  // "0.00" and "暂无" for a group that brought nothing (agent01 has both).
  const simtest::Session simSession{session().appToken(), session().key()};
  // The expected figures come from a direct request with the same session, since the latest month
  // paid moves with the clock and fixed amounts would go stale.
  const auto listed = simtest::exchange(sim().mainUrl(), "5042",
                                        {{"userId", session().userId().value_or("")},
                                         {"password", session().password().value_or("")},
                                         {"pageNo", "1"}},
                                        simSession);
  ASSERT_TRUE(listed.answer.has_value());
  const auto& served = (*listed.answer)["listProduct"];
  // Equal sizes let one index k serve both sides below, so the order of the groups is compared as
  // well as their texts.
  ASSERT_EQ(served.size(), groups);
  std::set<std::string> states;
  for (size_t k = 0; k < groups; ++k) {
    SCOPED_TRACE(served[k].dump());
    auto built = screen->headerOfGroup(k);
    ASSERT_TRUE(built);
    // The visible label with the tag inside this group's header.
    auto value = [&](int tag) {
      // The same tags appear in every group's header, so a matching tag is not enough: the label's
      // superviews are climbed until this group's header is met, and labels of other groups are
      // passed over.
      for (const auto& label : driver.findAllOf<platform::ui::Label>()) {
        if (label->tag() != tag) continue;
        for (auto up = label->superview(); up; up = up->superview())
          if (up == built) return label->text();
      }
      return std::string("(not shown)");
    };
    // A missing label reads "(not shown)" and a missing field "?". The two differ, so an absence
    // on either side, or on both, fails the comparison.
    EXPECT_EQ(value(ConcessionView::kPayableTag), served[k].value("afterTaxPay", "?"));
    EXPECT_EQ(value(ConcessionView::kStateTag), served[k].value("payState", "?"));
    states.insert(value(ConcessionView::kStateTag));
  }
  // Guards the loop above: had every group the same state, the matching would pass without ever
  // showing the other wording.
  EXPECT_EQ(states, (std::set<std::string>{"已发放", "暂无"}));
  EXPECT_FALSE(screen->listObj()->hasLoadMoreFooter());

  // A tap on the second header inserts one 132-point row; another removes it.
  auto header = screen->headerOfGroup(1);
  ASSERT_TRUE(header);
  ASSERT_TRUE(driver.tap(header));
  driver.settle();
  EXPECT_TRUE(header->isOpen());
  // Group 1 lives in section 2 (1 * 2). Section 0 shows that opening one group leaves its
  // neighbour closed.
  EXPECT_EQ(table->numberOfRowsInSection(2), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  auto cell = std::dynamic_pointer_cast<MyConcessionCell>(table->cellForRowAtIndexPath({2, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame().height(), 132);
  EXPECT_EQ(cell->State->textColor(), platform::ui::Color::rgb(128, 132, 118));
  // Its button "查看" reads on the white row.
  for (const auto& finding : platform::render::checkScreen())
    EXPECT_FALSE(finding.fault == platform::render::ScreenFault::LowContrast &&
                 (finding.subject == cell->checkButton ||
                  finding.subject == cell->checkButton->titleLabel()))
        << platform::render::describe(finding);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "product_groups.png"));
  // The holder of a group is the same whenever it is asked for.
  EXPECT_EQ(*screen->viewForHeaderInSection(*table, 2), header->superview());
  // The second tap goes to the header held since before the opening, so that same view must still
  // be on screen after the row went in.
  ASSERT_TRUE(driver.tap(header));
  driver.settle();
  EXPECT_FALSE(header->isOpen());
  EXPECT_EQ(table->numberOfRowsInSection(2), 0);
}

TEST_F(LibraryViews, VideosPageToThirteenWithTrimmedTitles) {
  auto screen = openScreen<KXVideoListViewController>("KXVideoListViewController");
  ASSERT_TRUE(screen);
  waitForAnswers();
  EXPECT_EQ(screen->title(), "影像列表");
  auto list = screen->classObj();
  EXPECT_EQ(list->ObjectArray().size(), 10u);
  auto table = list->tableClass()->tableObj();
  // Each video is a section of its own with one row, so the second video below is section 1, row
  // 0, not section 0, row 1.
  EXPECT_EQ(table->numberOfSections(), 10);
  auto second =
      std::dynamic_pointer_cast<VideoListTableViewCell>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->title()->text(), "产品解读：终身寿险的保障责任");
  EXPECT_EQ(second->frame().height(), 83);
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "video_list.png"));

  pullUp(table);
  // The first page's 10 videos stay and the second page adds 3; with the list at its end the
  // footer goes.
  EXPECT_EQ(list->ObjectArray().size(), 13u);
  EXPECT_FALSE(list->hasLoadMoreFooter());
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5048")) pages.push_back(body.value("pageNo", "?"));
  // Exactly two requests in this order: the pull goes on to page 2 and does not ask for page 1
  // again.
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2"}));
}

TEST_F(LibraryViews, AVideosDateInTwoTimeZones) {
  VideoDetailVO video;
  video.videoTitle = "\t 新人培训：寿险基础知识 ";
  video.videoTime = "1751241600000";  // midnight UTC, 2025-06-30
  auto cell = VideoListTableViewCell::loadFromNib();
  // POSIX zone names count westward, so "CST-8" is eight hours ahead of UTC and "EST5" five
  // behind. The same instant is 08:00 on the 30th in the first and 19:00 on the 29th in the
  // second. The space after the day is part of the expected text.
  for (const auto& [zone, day] : {std::pair{"CST-8", "2025-06-30 "}, {"EST5", "2025-06-29 "}}) {
    kittest::TimeZoneScope scope(zone);
    // The cell is filled inside the scope because the day is worked out from the zone in force at
    // that moment; one cell serves both turns, so the second must replace the first's text.
    cell->updateVideoObj(video);
    EXPECT_EQ(cell->time()->text(), day) << zone;
  }
  // The tab and spaces around the title are gone, while the cell keeps the words as given.
  EXPECT_EQ(cell->title()->text(), "新人培训：寿险基础知识");
}

TEST_F(LibraryViews, AVideosPageWithItsBrowserButtons) {
  auto screen = openScreen<KXVideoListViewController>("KXVideoListViewController");
  ASSERT_TRUE(screen);
  waitForAnswers();
  ASSERT_TRUE(driver.tapText("新人培训：寿险基础知识"));
  driver.settle();
  auto page = std::dynamic_pointer_cast<KXVideoDetailViewController>(topOfStack());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "影像详情");
  const double h = platform::ui::Screen::main().bounds().height();
  EXPECT_EQ(page->webObj()->frame(), Rect(0, 0, 320, h - 108));
  ASSERT_TRUE(waitFor([&] { return !page->webObj()->isLoading(); }));
  driver.settle();
  // Read only after loading has ended, as this address is what the later steps compare with to
  // tell the two pages apart.
  const std::string first = page->webObj()->url();
  EXPECT_NE(first.find("/vek/servlet/videoPage?id=501"), std::string::npos);

  // Without history, back and forward do nothing.
  ASSERT_TRUE(driver.tap(page->backButton()));
  ASSERT_TRUE(driver.tap(page->goButton()));
  driver.settle();
  EXPECT_EQ(page->webObj()->url(), first);
  ASSERT_TRUE(driver.tapLink("下一节"));
  // Both conditions are needed: right after the tap the old page may still stand there, not
  // loading, and a changed address alone does not mean the new page has arrived.
  ASSERT_TRUE(
      waitFor([&] { return page->webObj()->url() != first && !page->webObj()->isLoading(); }));
  const std::string next = page->webObj()->url();
  ASSERT_TRUE(driver.tap(page->backButton()));
  ASSERT_TRUE(waitFor([&] { return page->webObj()->url() == first; }));
  // Forward has somewhere to go only now that back has been used, so this order matters.
  ASSERT_TRUE(driver.tap(page->goButton()));
  ASSERT_TRUE(waitFor([&] { return page->webObj()->url() == next; }));
  ASSERT_TRUE(driver.tap(page->refreshButton()));
  ASSERT_TRUE(waitFor([&] { return !page->webObj()->isLoading(); }));
  // Refreshing loads the page in view again; it does not fall back to the first address.
  EXPECT_EQ(page->webObj()->url(), next);

  // The close item leaves; there is no back button.
  auto close = page->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(close);
  ASSERT_TRUE(driver.tap(close->customView()));
  driver.settle();
  // The list underneath is the same object that was opened, not a new one.
  EXPECT_EQ(topOfStack(), screen);
}

TEST_F(LibraryViews, OnlyWebAddressesAreLoaded) {
  // The scheme is matched whatever its case, and it needs more than its name: "http:" with nothing
  // after it is refused, as is an empty address.
  const struct {
    const char* address;
    bool web;
  } cases[] = {{"http://127.0.0.1/v", true},
               {"HTTPS://example.cn/a", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"", false},
               {"http:", false},
               {"ftp://example.cn/v.mp4", false}};
  for (const auto& c : cases)
    EXPECT_EQ(KXVideoDetailViewController::isWebAddress(c.address), c.web) << c.address;

  auto page = std::make_shared<KXVideoDetailViewController>();
  // Given before the push, so the page already holds the address when it comes on screen. The
  // empty URL below shows that the web view was never handed it.
  page->setUrlAddress("file:///etc/passwd");
  stack()->pushViewController(page, false);
  driver.settle();
  EXPECT_EQ(page->webObj()->url(), "");
  EXPECT_FALSE(page->webObj()->isLoading());
}

// A later page refused, lost, unreadable or with code 500 says why, keeps
// the rows and is asked for again; a first page that fails any way says why
// over the screen, and its retry lists.
TEST_F(LibraryViews, AFailedVideoPageIsAskedForAgainAndAFailedFirstPageSaysWhy) {
  auto screen = openScreen<KXVideoListViewController>("KXVideoListViewController");
  ASSERT_TRUE(screen);
  waitForAnswers();
  auto table = screen->classObj()->tableClass()->tableObj();
  for (const auto& row : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(row.name);
    // Set after the first page has arrived, so the single failure falls on the request for page 2.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5048")));
    pullUp(table);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    // Each turn expects exactly one message, so an alert left standing would spoil the next turn.
    dismissAlerts();
    // The page number moves on only with a page that arrives. Staying at 1, it makes the next pull
    // ask for page 2 again instead of skipping to 3.
    EXPECT_EQ(screen->classObj()->pageNo(), 1);
    EXPECT_FALSE(screen->failedAnswer()) << "the rows stay in sight";
  }
  pullUp(table);
  // 10 + 3: the failed tries left neither repeated rows nor a gap.
  EXPECT_EQ(screen->classObj()->ObjectArray().size(), 13u);
  stack()->popViewControllerAnimated(false);
  driver.settle();

  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5048",
      [&](const testsupport::FailedAnswer&) {
        auto again = openScreen<KXVideoListViewController>("KXVideoListViewController");
        waitForAnswers();
        return again;
      },
      [&](const auto& again, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(again->classObj()->ObjectArray().empty());
        // The last request is the retry's, and it must start from page 1, as no page has been
        // listed yet.
        EXPECT_EQ(receivedBodies("5048").back().value("pageNo", ""), "1");
        // Leaves the stack as it was, so the next kind of failure opens a fresh list.
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_F(LibraryViews, TheZoomViewStaysCentredWhenSmaller) {
  auto screen = openScreen<PictureViewScreen>("MRZoomScrollView");
  ASSERT_TRUE(screen);
  driver.settle();
  EXPECT_EQ(screen->title(), "MRZoomScrollView");
  // The name opens a screen that holds the zoom view, so the view itself is fetched from it.
  auto zoom = std::dynamic_pointer_cast<MRZoomScrollView>(screen->shown());
  ASSERT_TRUE(zoom);
  const auto app = platform::ui::Screen::main().applicationFrame();
  // The picture is laid out 2.5 times as large as the screen area, and 1 / 2.5 = 0.4 brings it
  // back to exactly that size: a width of 320 becomes 800, and 800 * 0.4 is 320.
  EXPECT_EQ(zoom->imageView()->bounds().size,
            (platform::ui::Size{app.width() * 2.5, app.height() * 2.5}));
  EXPECT_NEAR(zoom->minimumZoomScale(), 0.4, 1e-6);
  EXPECT_NEAR(zoom->zoomScale(), 0.4, 1e-6);
  EXPECT_EQ(zoom->maximumZoomScale(), 1);
  // Zoomed out below the view's size, the picture sits in its middle.
  zoom->setMinimumZoomScale(0.2);
  // 0.2 lies below the former minimum of 0.4, hence the lowered limit first. The picture now
  // measures 2.5 * 0.2 = 0.5 of the screen area, leaving room on all sides.
  zoom->setZoomScale(0.2);
  zoom->scrollViewDidZoom(*zoom);
  const auto c = zoom->imageView()->center();
  EXPECT_NEAR(c.x, zoom->bounds().width() / 2, 1e-6);
  EXPECT_NEAR(c.y, zoom->bounds().height() / 2, 1e-6);
  // At scale 2 the area is half the frame in each direction, and its origin lies half of that, a
  // quarter of the frame, before the point. With a frame 320 wide, x is 100 - 80 = 20 and the
  // width 160.
  EXPECT_EQ(zoom->zoomRectForScale(2, {100, 200}),
            Rect(100 - zoom->frame().width() / 4, 200 - zoom->frame().height() / 4,
                 zoom->frame().width() / 2, zoom->frame().height() / 2));
}

TEST_F(LibraryViews, TheLensStaysOnThePictureAndItsScaleWithinLimits) {
  // A 400 x 300 picture under a 100 x 100 lens.
  auto picture = platform::ui::Image::draw({400, 300}, 1, [](platform::ui::GraphicsContext& g) {
    g.fillRect(Rect(0, 0, 400, 300), platform::ui::Color::blueColor());
  });
  auto lens = std::make_shared<MoveScaleImageView>(Rect(0, 0, 100, 100));
  lens->setImage(picture);
  // At scale 1 the lens covers as many picture points as the view has, starting at the picture's
  // corner.
  EXPECT_EQ(lens->lensRect(), Rect(0, 0, 100, 100));
  auto touch = [&](double x, double y) {
    platform::ui::Touch t;
    t.locationInWindow = {x, y};
    return t;
  };
  // One finger: below the threshold nothing moves; to the left the lens goes
  // right; far past the edge it stops there.
  lens->touchesBegan({touch(50, 50)}, {});
  lens->touchesMoved({touch(45, 50)}, {});
  EXPECT_EQ(lens->lensRect().x(), 0);
  // The distance counts from where the finger came down: 50 - 20 = 30, not the 25 from the ignored
  // stop at 45. A move below the threshold leaves the starting point alone.
  lens->touchesMoved({touch(20, 50)}, {});
  EXPECT_EQ(lens->lensRect().x(), 30);
  lens->touchesBegan({touch(50, 50)}, {});
  // 1000 points up and to the left would carry the lens far outside; it is held at 400 - 100 = 300
  // across and 300 - 100 = 200 down.
  lens->touchesMoved({touch(-950, -950)}, {});
  EXPECT_EQ(lens->lensRect(), Rect(300, 200, 100, 100));
  lens->touchesBegan({touch(0, 0)}, {});
  lens->touchesMoved({touch(900, 900)}, {});
  EXPECT_EQ(lens->lensRect(), Rect(0, 0, 100, 100));

  // Two fingers: less than 10 points changes nothing; spreading doubles.
  lens->touchesBegan({touch(40, 50), touch(60, 50)}, {});
  // The fingers go from 20 to 28 points apart, a change of only 8.
  lens->touchesMoved({touch(36, 50), touch(64, 50)}, {});
  EXPECT_EQ(lens->scale(), 1);
  // Now 40 apart, against the 20 at the start: 40 / 20 = 2. Measured from the ignored 28 it would
  // be about 1.43.
  lens->touchesMoved({touch(30, 50), touch(70, 50)}, {});
  EXPECT_EQ(lens->scale(), 2);
  // Doubling the scale halves the lens, 100 / 2 = 50, so less of the picture fills the same view.
  EXPECT_EQ(lens->lensRect().size, (platform::ui::Size{50, 50}));
  // Each call multiplies the present scale, so 2 becomes 6 and then 18, which is held at 10; the
  // further calls stay there.
  for (int i = 0; i < 12; ++i) lens->scaleTo(3);
  EXPECT_EQ(lens->scale(), 10);
  // Downwards from 10 the steps are 2, 0.4 and then 0.08, held at 0.1.
  for (int i = 0; i < 12; ++i) lens->scaleTo(0.2);
  // At this scale a 100-point view would call for a lens of 100 / 0.1 = 1000 points, more than the
  // picture has, which puts the size limit below to the test.
  EXPECT_NEAR(lens->scale(), 0.1, 1e-9);
  // The lens never grows beyond the picture.
  EXPECT_LE(lens->lensRect().width(), 400);
  EXPECT_LE(lens->lensRect().height(), 300);
  EXPECT_EQ(MoveScaleImageView::spaceToPoint({0, 0}, {3, 4}), 5);
}

TEST_F(LibraryViews, TheChoiceListAnnouncesTheChoiceAndGoesBack) {
  // Kept before the list opens, to tell at the end that the choice led back to this very screen.
  auto root = topOfStack();
  auto list = openScreen<InfoListViewController>("InfoListViewController",
                                                 {{"choices", {"配偶", "子女", "父母"}}});
  ASSERT_TRUE(list);
  driver.settle();
  EXPECT_EQ(list->myListTable()->frame(), Rect(14, 16, 293, 155));
  EXPECT_TRUE(driver.findByText("请选择"));
  std::string announced;
  // Only the address of this variable matters: it is the key under which the observer is added and
  // later removed.
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &owner, InfoListViewController::kChoiceNotification, [&](const platform::Notification& n) {
        // The pointer form of any_cast gives null for an object of another type, so a choice
        // announced as anything but a std::string leaves the text empty and fails the check below.
        if (auto* text = std::any_cast<std::string>(&n.object)) announced = *text;
      });
  ASSERT_TRUE(driver.tapText("子女"));
  driver.settle();
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  EXPECT_EQ(announced, "子女");
  EXPECT_EQ(topOfStack(), root);
}

}  // namespace
