#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include "kit/net_activity.h"
#include "manage/download_view_controller.h"
#include "manage/knowledge_detail_view_controller.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/knowledge_list_view_controller.h"
#include "manage/knowledge_view_controller.h"
#include "manage/knowledge_web_view_controller.h"
#include "manage/manage_screens.h"
#include "platform/device/pdf_document.h"
#include "platform/device/recording_media_player.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/test_gate.h"
#include "platform/net/http_request.h"
#include "platform/net/resume_record.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web/page_build.h"
#include "platform/ui/web/web_view.h"
#include "service/download/attachment_files.h"
#include "service/download/net_work_queue.h"
#include "support/failed_answers.h"
#include "support/log_sink_guard.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/text_geometry.h"

namespace {

namespace fs = std::filesystem;
using platform::device::RecordingMediaPlayer;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The partial file a transfer cut mid-way leaves: the first bytes of the
// whole and, beside them, the record of the server's answer for the whole
// (its length, version and digest).
void keepPartial(const Resouce& record, const std::string& whole, size_t kept) {
  const auto partial = *attachmentPartialFilePath(record);
  writeAll(partial, whole.substr(0, kept));
  const auto answer =
      platform::HttpRequest::get(attachmentDownloadUrl(record), platform::ByteCap::downloads())
          ->startSynchronous();
  ASSERT_TRUE(answer.ok() && answer.response.body == whole);
  platform::ResumeRecord::ofAnswer(answer.response)->write(platform::resumeRecordPath(partial));
}

// A list or a document whose answer does not come: a refusal alerts its
// reason before the failure state, a dropped answer comes to it without an
// alert and says the request layer's words.
std::vector<testsupport::FailedAnswer> failedAnswers() {
  return testsupport::alertedFailedAnswers("网络异常");
}

// One signed-in session (agent01) for the whole learning library.
class LearningLibrary : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerManageScreens();
    platform::device::installPdfPagesInWebViews();
    RecordingMediaPlayer::install();
  }
  static void TearDownTestSuite() {
    RecordingMediaPlayer::uninstall();
    ScreenTest::TearDownTestSuite();
  }

 protected:
  void TearDown() override {
    sim().clearFaults();
    ScreenTest::TearDown();
  }
  std::shared_ptr<KnowledgeListViewController> openList(const std::string& code,
                                                        const std::string& title) {
    auto list = std::make_shared<KnowledgeListViewController>();
    list->setTitle(title);
    list->setDocsType(code);
    stack()->pushViewController(list, false);
    settleRequests();
    driver.settle();
    return list;
  }
  std::shared_ptr<KnowledgeDetailViewController> openDocument(const std::string& docsId) {
    auto detail = std::make_shared<KnowledgeDetailViewController>();
    detail->setTitle("条款");
    detail->setDocsId(docsId);
    stack()->pushViewController(detail, false);
    settleRequests();
    driver.settle();
    return detail;
  }
  static std::shared_ptr<Resouce> stored(const std::string& id) {
    for (const auto& r : Resouce::findAllResouce().value_or(Resouce::List()))
      if (r->resouceID == id) return r;
    return nullptr;
  }
  // Waits until the attachment is listed as downloaded.
  bool downloaded(const std::string& id) {
    return waitFor([&] {
      auto r = stored(id);
      return r && r->resouceDown == "1";
    });
  }
  // The attachment downloaded through the manager: its record.
  std::shared_ptr<Resouce> download(const std::string& id, const std::string& name) {
    Resouce asked;
    asked.resouceID = id;
    asked.resouceName = name;
    asked.resouceType = "01";
    KnowledgeDownloadViewController::sharedInstance()->getResouce(asked);
    EXPECT_TRUE(downloaded(id));
    return stored(id);
  }
  // The record as a kill leaves it: still downloading, the finished file
  // not there.
  static void leaveDownloading(Resouce& record) {
    record.resouceDown = "0";
    ASSERT_TRUE(Resouce::updateResouce(record));
    fs::remove(*attachmentFilePath(record));
  }
  // The row of the record in the manager's list, if listed there.
  static std::optional<int> rowOf(const Resouce::List& list, const std::string& id) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->resouceID == id) return static_cast<int>(i);
    return std::nullopt;
  }
  std::vector<nlohmann::json> attachmentCalls() {
    std::vector<nlohmann::json> calls;
    for (const auto& entry : sim().requests())
      if (entry.value("servlet", "") == "getAttachment") calls.push_back(entry);
    return calls;
  }
  // Scrolls the document's panel to its links and taps one.
  bool tapLink(KnowledgeDetailViewController& detail, const std::string& text) {
    auto panel = detail.scrollPanelObj();
    panel->setContentOffset(
        {0, std::max(0.0, panel->contentSize().height - panel->frame().height())});
    driver.settle();
    return driver.tapText(text);
  }
  static void snapshot(const std::string& name) {
    EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + name));
  }
  // The document's body page holds the text.
  static bool bodyShows(KnowledgeDetailViewController& detail, const std::string& text) {
    return detail.webObj() &&
           detail.webObj()->stringByEvaluatingJavaScript("document.body.innerText").find(text) !=
               std::string::npos;
  }
  std::string markButton(KnowledgeDetailViewController& detail) {
    auto item = detail.navigationItem()->rightBarButtonItem();
    return item && item->customView() ? item->customView()->outletName() : "";
  }
};

TEST_F(LearningLibrary, TheMenuShowsFiveCardsInATableThatDoesNotScroll) {
  auto menu = openScreen<KnowledgeViewController>("KnowledgeViewController");
  ASSERT_TRUE(menu);
  driver.settle();
  for (const char* title : {"产品支持", "规则支持", "培训支持", "法规支持", "我的收藏"})
    EXPECT_TRUE(driver.findByText(title)) << title;
  EXPECT_EQ(driver
                .findAll([](const platform::ui::View& v) {
                  auto* label = dynamic_cast<const platform::ui::Label*>(&v);
                  return label && label->text() == KnowledgeViewController::kSecondLine;
                })
                .size(),
            5u);
  EXPECT_EQ(menu->listOfProductsView()->frame().height(), 420);
  EXPECT_FALSE(menu->listOfProductsView()->isScrollEnabled());
  EXPECT_TRUE(receivedCodes().empty());
  snapshot("library_menu.png");

  ASSERT_TRUE(driver.tapText("我的收藏"));
  settleRequests();
  driver.settle();
  auto list = std::dynamic_pointer_cast<KnowledgeListViewController>(topOfStack());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "我的收藏");
  EXPECT_EQ(list->docsType(), "");
  EXPECT_EQ(receivedCodes(), std::vector<std::string>{"5057"});
  EXPECT_FALSE(list->RmObj());  // favourites never get tabs

  stack()->popViewControllerAnimated(false);
  ASSERT_TRUE(driver.tap(menu->navigationItem()->rightBarButtonItem()->customView()));
  driver.settle();
  EXPECT_EQ(topOfStack(), KnowledgeDownloadViewController::sharedInstance());
}

TEST_F(LearningLibrary, ACategoryWithSubCategoriesShowsOneTabEachLoadedOnce) {
  auto list = openList("21", "产品支持");
  ASSERT_EQ(receivedBodies("5054").size(), 1u);
  EXPECT_EQ(receivedBodies("5054")[0]["docsType"], "21");
  EXPECT_EQ(receivedBodies("5054")[0]["pageNo"], "1");
  ASSERT_TRUE(list->RmObj());
  EXPECT_EQ(list->RmObj()->frame(), platform::ui::Rect(0, 0, 320, 47));
  EXPECT_EQ(list->childIdArr(), (std::vector<std::string>{"2101", "2102", "2103"}));
  ASSERT_TRUE(list->containerOfTab(1));
  EXPECT_EQ(list->containerOfTab(1)->frame().y(), 47);
  EXPECT_EQ(list->containerOfTab(1)->ObjectArray().size(), 10u);
  snapshot("library_list_tabs.png");

  ASSERT_TRUE(driver.tapText("产品说明书"));
  settleRequests();
  driver.settle();
  ASSERT_EQ(receivedBodies("5054").size(), 2u);
  EXPECT_EQ(receivedBodies("5054")[1],
            (nlohmann::json{{"docsType", "2103"},
                            {"pageNo", "1"},
                            {"userId", receivedBodies("5054")[1]["userId"]},
                            {"password", receivedBodies("5054")[1]["password"]}}));
  ASSERT_TRUE(driver.tapText("条款"));
  settleRequests();
  driver.settle();
  EXPECT_EQ(receivedBodies("5054").size(), 2u);  // tab 1 is shown as it was
  EXPECT_FALSE(list->containerOfTab(1)->isHidden());
  EXPECT_TRUE(list->containerOfTab(3)->isHidden());

  ASSERT_TRUE(driver.tapText("康乐人生终身寿险条款"));
  settleRequests();
  driver.settle();
  auto detail = std::dynamic_pointer_cast<KnowledgeDetailViewController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "条款");
  EXPECT_EQ(detail->docsId(), "210101");
}

// A first page that is refused or dropped is the screen's: it says why
// (after the refusal's alert) and its retry asks for page 1 again. A later
// page that does not come says so in an alert, keeps the list, and the next
// pull-up asks for it again.
TEST_F(LearningLibrary, AFailedFirstPageSaysWhyAndALaterOneIsAskedAgain) {
  for (const auto& row : failedAnswers()) {
    SCOPED_TRACE(row.name);
    const nlohmann::json fault = testsupport::faultOnce(row, "5054");
    sim().setFault(fault);
    auto list = openList("23", "规则支持");
    ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*list, row.reason, row.alerts));
    EXPECT_FALSE(kit::failureState(*list).view()->isVisibleOnScreen());
    auto container = list->containerOfTab(1);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->ObjectArray().size(), 10u);

    // The container's pull-up for page 2, which does not come.
    sim().setFault(fault);
    container->setPageNo(container->pageNo() + 1);
    list->HttpRequest(*container);
    settleRequests();
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{row.alerts->empty() ? "网络异常" : row.reason});
    dismissAlerts();
    EXPECT_FALSE(kit::failureState(*list).view()->isVisibleOnScreen());
    EXPECT_EQ(container->ObjectArray().size(), 10u);
    // The next pull-up asks for page 2 again.
    container->setPageNo(container->pageNo() + 1);
    list->HttpRequest(*container);
    settleRequests();
    const auto bodies = receivedBodies("5054");
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[1]["pageNo"], "1");
    EXPECT_EQ(bodies[2]["pageNo"], "2");
    EXPECT_EQ(bodies[3]["pageNo"], "2");
    stack()->popViewControllerAnimated(false);
    sim().clearRequests();
  }
}

// A document that does not come says why (a refusal after its alert, a
// dropped answer with no alert) and its retry brings the document.
TEST_F(LearningLibrary, AFailedDocumentSaysWhyAndTheRetryBringsIt) {
  for (const auto& row : failedAnswers()) {
    SCOPED_TRACE(row.name);
    sim().setFault(testsupport::faultOnce(row, "5055"));
    auto detail = openDocument("210101");
    ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*detail, row.reason, row.alerts));
    EXPECT_FALSE(kit::failureState(*detail).view()->isVisibleOnScreen());
    EXPECT_TRUE(driver.findByText("康乐人生终身寿险条款"));
    EXPECT_EQ(receivedBodies("5055").size(), 2u);
    stack()->popViewControllerAnimated(false);
    sim().clearRequests();
  }
}

TEST_F(LearningLibrary, ADocumentShowsItsPageAndFlipsItsMark) {
  EXPECT_EQ(KnowledgeDetailViewController::releaseLine(std::string(200, 'x'), 320),
            std::string(200, 'x'));
  const std::string line =
      KnowledgeDetailViewController::releaseLine(" 2026-12-27王建国_总公司个险部 ", 320);
  EXPECT_TRUE(line.starts_with("——"));
  EXPECT_TRUE(line.ends_with("——"));

  auto detail = openDocument("210101");
  EXPECT_EQ(receivedBodies("5055")[0]["docsId"], "210101");
  EXPECT_TRUE(driver.findByText("康乐人生终身寿险条款"));
  EXPECT_NE(detail->dateAndName()->text().find("王建国_总公司个险部"), std::string::npos);
  ASSERT_TRUE(detail->webObj());
  EXPECT_TRUE(bodyShows(*detail, "交通双倍赔付"));
  EXPECT_TRUE(driver.findByText(KnowledgeDetailViewController::kAttachmentHeading));
  EXPECT_TRUE(driver.findByText("《康乐人生》投保指南 guide.pdf"));
  EXPECT_TRUE(detail->noDataView()->isHidden());
  // The body takes the height of its page, and the heading and its links
  // follow it on the screen.
  auto heading = driver.findByText(KnowledgeDetailViewController::kAttachmentHeading);
  ASSERT_TRUE(heading);
  EXPECT_LT(detail->webObj()->frame().height(), detail->scrollPanelObj()->frame().height());
  EXPECT_LE(screentest::frameIn(*heading, *detail->view()).maxY(),
            detail->view()->bounds().height());
  // Every link and its text stop short of the screen's right edge.
  const double screenWidth = detail->view()->bounds().width();
  int links = 0;
  for (const auto& text : screentest::drawnTexts(*detail->view())) {
    auto link = text.label->superview();
    if (!std::dynamic_pointer_cast<platform::ui::Button>(link) ||
        !link->isDescendantOf(detail->scrollPanelObj().get()))
      continue;
    ++links;
    EXPECT_LE(screentest::frameIn(*link, *detail->view()).maxX(), screenWidth)
        << text.label->text();
    EXPECT_LE(text.rect.maxX(), screenWidth) << text.label->text();
  }
  EXPECT_GT(links, 0);
  snapshot("library_detail.png");

  EXPECT_EQ(markButton(*detail), "notcollect");
  ASSERT_TRUE(driver.tap(detail->navigationItem()->rightBarButtonItem()->customView()));
  settleRequests();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"收藏成功"});
  dismissAlerts();
  EXPECT_EQ(markButton(*detail), "collect");
  ASSERT_TRUE(driver.tap(detail->navigationItem()->rightBarButtonItem()->customView()));
  settleRequests();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"取消收藏成功"});
  dismissAlerts();
  EXPECT_EQ(markButton(*detail), "notcollect");
  // A setting whose answer is lost says so and leaves the mark as it was.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5056"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tap(detail->navigationItem()->rightBarButtonItem()->customView()));
  settleRequests();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_EQ(markButton(*detail), "notcollect");
  ASSERT_TRUE(driver.tap(detail->navigationItem()->rightBarButtonItem()->customView()));
  settleRequests();
  dismissAlerts();

  auto favourites = openList("", "我的收藏");
  EXPECT_TRUE(driver.findByText("康乐人生终身寿险条款"));

  // A document without body or attachments (the demo's all have a body):
  // no heading, the no-data picture.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5055"},
                              {"fault", "answer"},
                              {"times", 1},
                              {"answer",
                               {{"code", 200},
                                {"doc",
                                 {{"docsId", "210102"},
                                  {"title", "条款"},
                                  {"collect", 0},
                                  {"attachList", nlohmann::json::array()}}}}}}));
  auto bare = openDocument("210102");
  EXPECT_FALSE(bare->webObj());
  EXPECT_FALSE(bare->noDataView()->isHidden());
}

// The body scrolled with the desktop's wheel stays below the title and its
// date line: nothing of it is drawn across them.
TEST_F(LearningLibrary, TheBodyScrolledByTheWheelStaysBelowTheDateLine) {
  auto detail = openDocument("210101");
  ASSERT_TRUE(detail->webObj());
  auto panel = detail->scrollPanelObj();
  const auto line = detail->dateAndName();
  const auto lineFrame = line->convertRect(line->bounds(), nullptr);
  platform::render::HostInput desktop;
  const auto body = detail->webObj()->convertRect(detail->webObj()->bounds(), nullptr);
  const platform::ui::Point over{body.midX(), lineFrame.maxY() + 40};
  for (int notch = 0; notch < 3; ++notch) desktop.wheel(over, 0, -1, false);
  driver.settle();
  ASSERT_GT(panel->contentOffset().y, 0) << "the wheel scrolled the document";
  snapshot("library_detail_scrolled.png");
  std::vector<std::string> acrossTheLine;
  for (const auto& finding : platform::render::checkScreen())
    if ((finding.subject == line || finding.other == line) &&
        finding.fault != platform::render::ScreenFault::LowContrast)
      acrossTheLine.push_back(platform::render::describe(finding));
  EXPECT_EQ(acrossTheLine, std::vector<std::string>{});
  // The body is clipped by its panel a gap below the line, and nothing of
  // it is drawn in that gap: a cut line of the body does not touch the
  // date line's glyphs.
  ASSERT_TRUE(panel->clipsToBounds());
  const double panelTop = panel->convertRect(panel->bounds(), nullptr).y();
  EXPECT_GE(panelTop - lineFrame.maxY(), 4);
  const auto screen = platform::render::snapshotScreen(1);
  ASSERT_TRUE(screen);
  const auto ground = screen->pixelAt(2, static_cast<int>(lineFrame.maxY()) + 1);
  for (int y = static_cast<int>(std::ceil(lineFrame.maxY())); y < static_cast<int>(panelTop); ++y)
    for (int x = 0; x < screen->pixelWidth(); ++x)
      ASSERT_EQ(screen->pixelAt(x, y), ground) << "drawn at " << x << ", " << y;
}

// A document's body is text to read on the desktop, as a message's is: a
// triple click takes its paragraph and Ctrl+C copies it.
TEST_F(LearningLibrary, TheBodyOfADocumentIsSelectedAndCopied) {
  auto detail = openDocument("210104");
  ASSERT_TRUE(detail->webObj());
  const auto web = detail->webObj();
  ASSERT_TRUE(web->document());
  const auto& text = web->document()->text();
  ASSERT_FALSE(text.empty());
  const auto first = text.rectsIn({0, 1}, {0, 0, 1e6, 1e6});
  ASSERT_EQ(first.size(), 1u);
  const auto at = web->scrollView()->convertPoint(first.front().center(), nullptr);
  platform::render::HostInput desktop;
  desktop.pointerDown(at, 3);
  desktop.pointerUp(at);
  auto& pasteboard = platform::ui::Pasteboard::general();
  pasteboard.setString("before");
  desktop.key(platform::render::HostKey::C, {.control = true});
  const std::string paragraph = text.text().substr(0, text.text().find('\n'));
  EXPECT_FALSE(paragraph.empty());
  EXPECT_EQ(pasteboard.string(), paragraph);
}

TEST_F(LearningLibrary, ADocumentWithABodyAndNoAttachmentShowsTheBodyAlone) {
  // Most documents of a list have a body and no attachment (the fourth here).
  auto detail = openDocument("210104");
  ASSERT_TRUE(detail->webObj());
  EXPECT_TRUE(bodyShows(*detail, "交通双倍赔付"));
  EXPECT_FALSE(driver.findByText(KnowledgeDetailViewController::kAttachmentHeading));
  EXPECT_TRUE(detail->noDataView()->isHidden()) << "the no-data picture lay over the body";
  snapshot("library_body_only.png");
}

// A document's body is the server's: a link in it to the application's own
// secure store (as file: in any spelling) shows nothing of the store; a
// telephone link goes to the desktop's opener.
TEST_F(LearningLibrary, ADocumentsBodyReachesNoLocalFile) {
  auto& store = platform::SecureStore::standard();
  ASSERT_TRUE(store.setItem("probe", "store-secret-7731"));
  const fs::path storeFile = fs::absolute(store.file());
  if (readAll(storeFile).find("store-secret-7731") == std::string::npos)
    writeAll(storeFile, "{\"probe\":\"store-secret-7731\"}");
  const std::string local = "file://" + storeFile.string();
  const std::string body = "<p>条款正文</p><p><a href=\"" + local + "\">打开一</a></p>" +
                           "<p><a href=\"FILE:" + storeFile.string() +
                           "\">打开二</a></p><p><a href=\"tel:95500\">客服电话</a></p>";
  std::vector<std::string> opened;
  platform::ui::Application::shared().setURLOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  sim().setFault({{"serviceCode", "5055"},
                  {"fault", "answer"},
                  {"answer",
                   {{"code", "200"},
                    {"doc",
                     {{"title", "链接条款"},
                      {"releaseTime", "3"},
                      {"releaseName", "王建国"},
                      {"releaseOrgan", "总公司个险部"},
                      {"collect", "0"},
                      {"content", body},
                      {"attachList", nlohmann::json::array()}}}}},
                  {"times", 1}});
  auto detail = openDocument("210101");
  ASSERT_TRUE(detail->webObj());
  ASSERT_TRUE(bodyShows(*detail, "条款正文"));
  for (const char* link : {"打开一", "打开二"}) {
    SCOPED_TRACE(link);
    ASSERT_TRUE(driver.tapLink(link));
    ASSERT_TRUE(waitFor([&] { return !detail->webObj()->isLoading(); }));
    driver.settle();
    EXPECT_TRUE(bodyShows(*detail, "条款正文")) << "the body was left";
    EXPECT_FALSE(bodyShows(*detail, "store-secret-7731"));
    EXPECT_EQ(detail->webObj()->url(), "about:blank");
  }
  ASSERT_TRUE(driver.tapLink("客服电话"));
  driver.settle();
  EXPECT_EQ(opened, std::vector<std::string>{"tel:95500"});
  EXPECT_TRUE(bodyShows(*detail, "条款正文"));
  platform::ui::Application::shared().setURLOpener(nullptr);
}

// A body taller than its panel scrolls to its last line, with attachment
// links under it or none: without attachments the panel reached only 10.
TEST_F(LearningLibrary, ALongBodyScrollsToItsLastLine) {
  std::string body;
  for (int i = 1; i <= 60; ++i) body += "<p>第" + std::to_string(i) + "条 保险责任说明。</p>";
  body += "<p>全文完</p>";
  const nlohmann::json oneLink = nlohmann::json::array(
      {{{"fileId", "3001"}, {"fileName", "guide.pdf"}, {"sourceName", "展业指南"}}});
  for (const nlohmann::json& links : {nlohmann::json::array(), oneLink}) {
    SCOPED_TRACE(links.size());
    sim().setFault({{"serviceCode", "5055"},
                    {"fault", "answer"},
                    {"answer",
                     {{"code", "200"},
                      {"doc",
                       {{"title", "长篇条款"},
                        {"releaseTime", "3"},
                        {"releaseName", "王建国"},
                        {"releaseOrgan", "总公司个险部"},
                        {"collect", "0"},
                        {"content", body},
                        {"attachList", links}}}}},
                    {"times", 1}});
    auto detail = openDocument("210101");
    ASSERT_TRUE(detail->webObj());
    auto panel = detail->scrollPanelObj();
    const double bodyEnd = detail->webObj()->frame().maxY();
    ASSERT_GT(bodyEnd, panel->frame().height() * 2) << "the body is long";
    EXPECT_GE(panel->contentSize().height, bodyEnd);
    panel->setContentOffset(panel->maximumContentOffset());
    driver.settle();
    const auto shown = panel->convertRect(panel->bounds(), nullptr);
    const auto end = detail->webObj()->convertRect(
        {0, bodyEnd - 30, detail->webObj()->frame().width(), 30}, nullptr);
    EXPECT_LE(end.maxY(), shown.maxY() + 0.5) << "the body's last line lies below the panel";
    if (!links.empty()) {
      EXPECT_TRUE(driver.findByText("展业指南"));
    }
    stack()->popViewControllerAnimated(false);
    sim().clearFaults();
  }
}

TEST_F(LearningLibrary, ALinkDownloadsIntoTheManagerAndTheFileOpensByItsExtension) {
  using Opener = KnowledgeDownloadViewController::Opener;
  for (const auto& [name, opener] :
       std::vector<std::pair<std::string, Opener>>{{"guide.pdf", Opener::Document},
                                                   {"report.final.PDF", Opener::Document},
                                                   {"lesson.mp3", Opener::Audio},
                                                   {"intro.MOV", Opener::Movie},
                                                   {"beep.caf", Opener::Audio},
                                                   {"notes", Opener::Nothing},
                                                   {"archive.zip", Opener::Nothing}})
    EXPECT_EQ(KnowledgeDownloadViewController::openerOf(name), opener) << name;

  auto detail = openDocument("210101");
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  ASSERT_TRUE(tapLink(*detail, "《康乐人生》投保指南 guide.pdf"));
  driver.settle();
  EXPECT_EQ(topOfStack(), manager);
  ASSERT_TRUE(downloaded("3001"));
  EXPECT_EQ(stored("3001")->resouceName, "guide.pdf");
  EXPECT_EQ(stored("3001")->resouceType, "01");
  EXPECT_TRUE(std::filesystem::exists(*attachmentFilePath(*stored("3001"))));
  EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0);

  // The same link again adds nothing and still shows the manager, at the
  // list where the file is.
  stack()->popViewControllerAnimated(false);
  ASSERT_TRUE(tapLink(*detail, "《康乐人生》投保指南 guide.pdf"));
  driver.settle();
  EXPECT_EQ(topOfStack(), manager);
  EXPECT_EQ(attachmentCalls().size(), 1u);
  EXPECT_FALSE(manager->rightTableV()->isHidden()) << "not the downloaded list";
  EXPECT_TRUE(manager->leftTableV()->isHidden());
  EXPECT_TRUE(driver.findByText("guide.pdf"));
  stack()->popViewControllerAnimated(false);
  for (const char* link : {"产品讲解录音 tone.wav", "季度经营报告 report.final.pdf"}) {
    ASSERT_TRUE(tapLink(*detail, link));
    driver.settle();
    stack()->popViewControllerAnimated(false);
  }
  ASSERT_TRUE(downloaded("3003"));
  ASSERT_TRUE(downloaded("3002"));
  stack()->pushViewController(manager, false);
  driver.settle();

  ASSERT_TRUE(driver.tapText("已下载"));
  driver.settle();
  snapshot("library_manager_downloaded.png");
  ASSERT_TRUE(driver.tapText("guide.pdf"));
  driver.settle();
  auto viewer = std::dynamic_pointer_cast<KnowledgeWebViewController>(topOfStack());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->title(), "guide.pdf");
  // Its pages zoom as a pinch (Ctrl+wheel on the desktop) asks.
  ASSERT_TRUE(waitFor([&] { return !viewer->webView()->isLoading(); }));
  const auto pages = viewer->webView()->scrollView();
  const double fitted = pages->zoomScale();
  driver.pinch(pages, 2);
  EXPECT_NEAR(pages->zoomScale(), 2 * fitted, 1e-6);
  stack()->popViewControllerAnimated(false);
  driver.settle();

  ASSERT_TRUE(driver.tapText("tone.wav"));
  ASSERT_TRUE(manager->audioPlayer());
  auto player = RecordingMediaPlayer::made().back();
  EXPECT_EQ(player, manager->audioPlayer());
  EXPECT_TRUE(player->playing());
  EXPECT_DOUBLE_EQ(player->volume(), 0.5);
  EXPECT_EQ(player->file().filename(), "3003_tone.wav");

  // Another file stops the sound; the name's last extension counts.
  ASSERT_TRUE(driver.tapText("report.final.pdf"));
  driver.settle();
  EXPECT_FALSE(player->playing());
  EXPECT_TRUE(std::dynamic_pointer_cast<KnowledgeWebViewController>(topOfStack()));
  stack()->popViewControllerAnimated(false);
  driver.settle();

  // Deleting removes file and record; the link then downloads again.
  const auto file = *attachmentFilePath(*stored("3001"));
  manager->commitEditingStyle(*manager->rightTableV(),
                              platform::ui::TableViewCellEditingStyle::Delete, {0, 0});
  EXPECT_FALSE(stored("3001"));
  EXPECT_FALSE(std::filesystem::exists(file));
  Resouce again;
  again.resouceID = "3001";
  again.resouceName = "guide.pdf";
  again.resouceType = "01";
  manager->getResouce(again);
  ASSERT_TRUE(downloaded("3001"));
  EXPECT_TRUE(std::filesystem::exists(file));
}

// Going back while a document's page is still read: its overlay goes with
// the viewer at once, not over the screen sliding in, and the page read
// after it brings none back.
TEST_F(LearningLibrary, GoingBackWhileADocumentLoadsTakesItsOverlayAlong) {
  auto record = download("3001", "guide.pdf");
  ASSERT_TRUE(record);
  auto viewer = std::make_shared<KnowledgeWebViewController>();
  viewer->setResouce(record);
  std::optional<platform::TestGate> held(std::in_place, platform::ui::kPageBuildGate);
  stack()->pushViewController(viewer, false);
  ASSERT_TRUE(waitFor([&] { return held->waiting() == 1; }));
  driver.wait(NetActivity::kMoment + 0.1);  // a wait shows once it has lasted a moment
  EXPECT_TRUE(driver.isShowingText(KnowledgeWebViewController::kReadingText));
  expectOverlayGoesWithScreenGoingBack(driver.find<NetActivity>());
  held.reset();
  driver.wait(1);
  EXPECT_FALSE(driver.find<NetActivity>()) << "the late page brings none either";
  EXPECT_FALSE(driver.frontAlert());
}

TEST_F(LearningLibrary, TheManagerLeavesOneStackForAnother) {
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->pushOn(*stack());
  driver.settle();
  EXPECT_EQ(topOfStack(), manager);
  auto other = std::make_shared<platform::ui::NavigationController>(
      std::make_shared<platform::ui::ViewController>());
  manager->pushOn(*other);
  driver.settle();
  EXPECT_EQ(other->topViewController(), manager);
  const auto& screens = stack()->viewControllers();
  EXPECT_EQ(std::count(screens.begin(), screens.end(), manager), 0);
  manager->leaveStack();
}

TEST_F(LearningLibrary, ADownloadWithoutLengthCannotBeOpened) {
  sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "nolength"}, {"times", 1}});
  auto manager = openScreen<KnowledgeDownloadViewController>(
      "KnowledgeDownloadViewController",
      {{"fileId", "3005"}, {"fileName", "intro.mov"}, {"fileType", "01"}});
  ASSERT_TRUE(manager);
  ASSERT_TRUE(downloaded("3005"));
  EXPECT_EQ(stored("3005")->resouceNumber, "0.000000");
  ASSERT_TRUE(driver.tapText("已下载"));
  driver.settle();
  EXPECT_TRUE(driver.findByText("0.00M"));
  ASSERT_TRUE(driver.tapText("intro.mov"));
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{KnowledgeDownloadViewController::kFileErrorText});
  dismissAlerts();
  EXPECT_FALSE(manager->presentedViewController());
  ASSERT_TRUE(driver.tapText("正在下载"));
  driver.settle();
  EXPECT_FALSE(manager->noDataView()->isHidden());  // nothing downloading
  snapshot("library_manager_downloading.png");
}

// A sound the player cannot play says so, as a video does; one that plays
// says nothing.
TEST_F(LearningLibrary, ASoundThatCannotPlaySaysTheFileIsBad) {
  const struct {
    const char* id;
    const char* name;
  } sounds[] = {{"3003", "tone.wav"}, {"3004", "lesson.mp3"}};
  for (const auto& sound : sounds) {
    SCOPED_TRACE(sound.name);
    auto manager = openScreen<KnowledgeDownloadViewController>(
        "KnowledgeDownloadViewController",
        {{"fileId", sound.id}, {"fileName", sound.name}, {"fileType", "01"}});
    ASSERT_TRUE(manager);
    ASSERT_TRUE(downloaded(sound.id));
    ASSERT_TRUE(driver.tapText("已下载"));
    driver.settle();
    const size_t made = RecordingMediaPlayer::made().size();
    ASSERT_TRUE(driver.tapText(sound.name));
    driver.settle();
    ASSERT_EQ(RecordingMediaPlayer::made().size(), made + 1);
    auto player = RecordingMediaPlayer::made().back();
    EXPECT_TRUE(player->playing());
    EXPECT_TRUE(alertMessages().empty());
    player->fail();
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{KnowledgeDownloadViewController::kFileErrorText});
    dismissAlerts();
  }
}

// An attachment whose name no file can take (a NUL byte, a name too long
// for the file system) ends as failed at once: the alert says so, nothing
// is asked of the server, and no record is left at 0 % under "正在下载".
TEST_F(LearningLibrary, ADownloadWhoseNameCannotBeSavedEndsAsFailed) {
  const size_t asked = attachmentCalls().size();
  const std::string names[] = {std::string("guide\0.pdf", 10), std::string(300, 'n') + ".pdf"};
  for (const auto& name : names) {
    SCOPED_TRACE(name.size());
    const std::string id = "39" + std::to_string(name.size());
    auto manager = openScreen<KnowledgeDownloadViewController>(
        "KnowledgeDownloadViewController",
        {{"fileId", id}, {"fileName", name}, {"fileType", "01"}});
    ASSERT_TRUE(manager);
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{KnowledgeDownloadViewController::kDownloadFailedText});
    dismissAlerts();
    EXPECT_FALSE(stored(id));
    EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0);
  }
  EXPECT_EQ(attachmentCalls().size(), asked);
}

TEST_F(LearningLibrary, TheSecondManagerResumesFromThePartialFile) {
  // Left downloading by an earlier run, a part of it on disk.
  auto record = download("3004", "lesson.mp3");
  ASSERT_TRUE(record);
  const std::string whole = readAll(*attachmentFilePath(*record));
  ASSERT_GT(whole.size(), 1000u);
  leaveDownloading(*record);
  keepPartial(*record, whole, 1000);
  sim().clearRequests();

  auto manager = openScreen<DownloadViewController>("DownloadViewController");
  ASSERT_TRUE(manager);
  driver.settle();
  EXPECT_EQ(manager->requestArr().size(), 1u);
  EXPECT_TRUE(attachmentCalls().empty());  // idle until resumed
  auto button = driver.find<platform::ui::Button>(
      [](const platform::ui::Button& b) { return b.outletName() == "button" && !b.isHidden(); });
  ASSERT_TRUE(button);
  EXPECT_EQ(button->tag(), 1);

  // Nothing runs for it: the button offers to resume.
  EXPECT_TRUE(button->isSelected());
  ASSERT_TRUE(driver.tap(button));  // resume
  EXPECT_EQ(stored("3004")->resouceStatus, "0");
  ASSERT_TRUE(downloaded("3004"));
  const auto calls = attachmentCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value("range", ""), "bytes=1000-");
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == whole);
}

// A run ended by a kill mid-way leaves the record downloading and part of
// the file on disk: the next start's manager goes on from there with a
// range, and a record left without any part starts from zero once an agent
// signs in.
TEST_F(LearningLibrary, ADownloadCutByAKillGoesOnAtTheNextStart) {
  auto record = download("1001", "产品说明书.pdf");
  ASSERT_TRUE(record);
  const auto finished = *attachmentFilePath(*record);
  const std::string whole = readAll(finished);
  ASSERT_GT(whole.size(), 1000u);
  leaveDownloading(*record);
  const size_t half = whole.size() / 2;
  keepPartial(*record, whole, half);
  sim().clearRequests();

  auto nextStart = std::make_shared<KnowledgeDownloadViewController>();
  nextStart->view();
  ASSERT_TRUE(downloaded("1001"));
  EXPECT_EQ(readAll(finished), whole);
  auto calls = attachmentCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value("range", ""), "bytes=" + std::to_string(half) + "-");
  EXPECT_EQ(nextStart->leftTableV()->numberOfRowsInSection(0), 0);

  // Cut before the first answer: no size, no part. The next sign-in starts it.
  record = stored("1001");
  record->isFirst = "0";
  record->resouceNumber.clear();
  leaveDownloading(*record);
  sim().clearRequests();
  registerManageScreens();  // the start-up registration, which the test's fresh world dropped
  platform::NotificationCenter::defaultCenter().post("Login_Success");
  ASSERT_TRUE(downloaded("1001"));
  EXPECT_EQ(readAll(finished), whole);
  calls = attachmentCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value("range", ""), "");
  EXPECT_EQ(stored("1001")->resouceNumber, std::to_string(whole.size()) + ".000000");
}

// A kill after the file was whole but before its record said so: the
// file, wherever it waited, is recognised and the record downloaded,
// without asking the server again. A finished file of another size is not
// taken: the download goes on.
TEST_F(LearningLibrary, AWholeFileLeftDownloadingIsTakenAsDownloaded) {
  auto record = download("1003", "保险条款.doc");
  ASSERT_TRUE(record);
  const auto finished = *attachmentFilePath(*record);
  const std::string whole = readAll(finished);
  ASSERT_FALSE(whole.empty());
  struct Case {
    const char* where;
    std::optional<fs::path> file;
  };
  for (const Case& c : {Case{"finished", attachmentFilePath(*record)},
                        Case{"arrived", attachmentArrivalFilePath(*record)},
                        Case{"partial", attachmentPartialFilePath(*record)}}) {
    SCOPED_TRACE(c.where);
    record->resouceStatus = "1";  // paused, as it may have been
    leaveDownloading(*record);
    writeAll(*c.file, whole);
    sim().clearRequests();
    auto nextStart = std::make_shared<KnowledgeDownloadViewController>();
    nextStart->view();
    EXPECT_EQ(stored("1003")->resouceDown, "1");
    EXPECT_EQ(stored("1003")->resouceStatus, "0") << "a downloaded record is not paused";
    EXPECT_EQ(readAll(finished), whole);
    EXPECT_FALSE(fs::exists(*attachmentPartialFilePath(*record)));
    EXPECT_FALSE(fs::exists(*attachmentArrivalFilePath(*record)));
    EXPECT_EQ(nextStart->leftTableV()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(nextStart->rightTableV()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(attachmentCalls().empty());
  }

  leaveDownloading(*record);
  writeAll(finished, whole.substr(1));
  EXPECT_EQ(DownloadListsScreen::settleLeftDownloads(), 0);
  EXPECT_FALSE(fs::exists(finished)) << "not this download's file";
  EXPECT_EQ(stored("1003")->resouceDown, "0");
}

// A download whose transfer failed shows it and starts again on a tap on
// its row, or when the attachment is asked for again.
TEST_F(LearningLibrary, AStoppedDownloadSaysSoAndATapStartsItAgain) {
  sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "code"}, {"times", 2}});
  auto manager = openScreen<KnowledgeDownloadViewController>(
      "KnowledgeDownloadViewController",
      {{"fileId", "1004"}, {"fileName", "晨会录音.wav"}, {"fileType", "04"}});
  ASSERT_TRUE(manager);
  ASSERT_TRUE(waitFor([&] {
    return attachmentCalls().size() == 1 && !manager->requestArr().empty() &&
           !manager->requestArr().back()->isRunning();
  }));
  driver.settle();
  EXPECT_EQ(stored("1004")->resouceDown, "0");
  ASSERT_TRUE(driver.findByText(DownloadListsScreen::kStoppedText));
  snapshot("library_manager_stopped.png");

  ASSERT_TRUE(driver.tapText("晨会录音.wav"));  // the second spoilt answer
  ASSERT_TRUE(waitFor([&] { return attachmentCalls().size() == 2; }));
  driver.settle();
  ASSERT_TRUE(
      waitFor([&] { return driver.findByText(DownloadListsScreen::kStoppedText) != nullptr; }));

  // Asked for again, it goes on.
  Resouce again;
  again.resouceID = "1004";
  again.resouceName = "晨会录音.wav";
  again.resouceType = "04";
  manager->getResouce(again);
  ASSERT_TRUE(downloaded("1004"));
  EXPECT_EQ(attachmentCalls().size(), 3u);
  EXPECT_EQ(Resouce::findAllResouce()->size(), 1u);
}

// A file whose bytes are not those of the server's digest is never kept:
// it is fetched once more from its beginning, and when that too is spoilt
// the row waits, stopped, with nothing of the file kept, and the alert
// tells the agent what the row says: a tap starts it afresh.
TEST_F(LearningLibrary, AFileUnlikeItsDigestTwiceIsCalledWrongAndKeptNowhere) {
  sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "altered"}, {"times", 3}});
  auto manager = openScreen<KnowledgeDownloadViewController>(
      "KnowledgeDownloadViewController",
      {{"fileId", "1004"}, {"fileName", "晨会录音.wav"}, {"fileType", "04"}});
  ASSERT_TRUE(manager);
  ASSERT_TRUE(waitFor([&] { return !alertMessages().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"文件校验出错，请点击该条重新下载"});
  const auto calls = attachmentCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].value("range", ""), "");
  auto record = stored("1004");
  EXPECT_EQ(record->resouceDown, "0");
  for (const auto& file : {attachmentFilePath(*record), attachmentArrivalFilePath(*record),
                           attachmentPartialFilePath(*record)})
    EXPECT_FALSE(fs::exists(*file));
  dismissAlerts();
  driver.settle();
  ASSERT_TRUE(driver.findByText(DownloadListsScreen::kStoppedText));

  // Spoilt once more, then whole.
  ASSERT_TRUE(driver.tapText("晨会录音.wav"));
  ASSERT_TRUE(downloaded("1004"));
  EXPECT_EQ(attachmentCalls().size(), 4u);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) ==
              readAll(sim().dataDir() / "attachments" / "1004"));
}

// A partial file of the whole length whose first answer gave a digest is
// not taken as downloaded unchecked: only a download proves it.
TEST_F(LearningLibrary, AWholePartialFileWithADigestIsNotTakenUnchecked) {
  auto record = download("1003", "保险条款.doc");
  ASSERT_TRUE(record);
  const std::string whole = readAll(*attachmentFilePath(*record));
  leaveDownloading(*record);
  keepPartial(*record, whole, whole.size() - 1);
  const auto partial = *attachmentPartialFilePath(*record);
  std::string spoilt = whole;
  spoilt[spoilt.size() / 2] ^= 1;
  writeAll(partial, spoilt);
  EXPECT_EQ(DownloadListsScreen::settleLeftDownloads(), 0);
  EXPECT_EQ(stored("1003")->resouceDown, "0");
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  // The next start downloads it whole.
  sim().clearRequests();
  KnowledgeDownloadViewController::sharedInstance()->resumeLeftDownloads();
  ASSERT_TRUE(downloaded("1003"));
  EXPECT_EQ(attachmentCalls().size(), 1u);
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == whole);
}

// Each row can be swiped away, whatever its state: a download under way
// (its transfer cancelled), a stopped one and a downloaded one, each with
// its files.
TEST_F(LearningLibrary, EveryRowCanBeDeleted) {
  auto done = download("1001", "产品说明书.pdf");
  ASSERT_TRUE(done);
  const auto doneFile = *attachmentFilePath(*done);
  sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "code"}, {"times", 1}});
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  Resouce stopped;
  stopped.resouceID = "1003";
  stopped.resouceName = "保险条款.doc";
  stopped.resouceType = "02";
  manager->getResouce(stopped);
  ASSERT_TRUE(
      waitFor([&] { return attachmentCalls().size() == 2 && !manager->isRunning("1003"); }));
  writeAll(*attachmentPartialFilePath(stopped), "part");
  // Under way: held by a stalled answer until the row goes.
  sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "stall"}, {"seconds", 20}});
  Resouce running;
  running.resouceID = "1004";
  running.resouceName = "晨会录音.wav";
  running.resouceType = "04";
  manager->getResouce(running);
  ASSERT_TRUE(waitFor([&] { return attachmentCalls().size() == 3; }));
  EXPECT_TRUE(manager->isRunning("1004"));
  manager->pushOn(*stack());
  driver.settle();

  auto swipeAway = [&](const std::shared_ptr<platform::ui::TableView>& list,
                       const std::string& id) {
    const auto records = list == manager->leftTableV() ? DownloadListsScreen::downloadingRecords()
                                                       : DownloadListsScreen::downloadedRecords();
    const auto row = rowOf(records, id);
    ASSERT_TRUE(row) << id;
    driver.drag(list->cellForRowAtIndexPath({0, *row}), -80, 0);
    ASSERT_EQ(list->rowShowingDeleteConfirmation(), (platform::ui::IndexPath{0, *row})) << id;
    ASSERT_TRUE(driver.tapText(platform::ui::TableView::kDeleteTitle)) << id;
    driver.settle();
    EXPECT_FALSE(stored(id)) << id;
  };
  const auto runningTransfer = manager->driverOf("1004")->downloadRequest();
  ASSERT_TRUE(runningTransfer);
  swipeAway(manager->leftTableV(), "1004");
  EXPECT_TRUE(runningTransfer->isCancelled());
  EXPECT_FALSE(manager->driverOf("1004"));
  swipeAway(manager->leftTableV(), "1003");
  EXPECT_FALSE(fs::exists(*attachmentPartialFilePath(stopped)));
  EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(driver.tapText("已下载"));
  driver.settle();
  swipeAway(manager->rightTableV(), "1001");
  EXPECT_FALSE(fs::exists(doneFile));
  EXPECT_EQ(manager->rightTableV()->numberOfRowsInSection(0), 0);
  sim().clearFaults();
  ASSERT_TRUE(driver.tapText("正在下载"));
  manager->leaveStack();
}

// A downloaded file removed from the disk behind the application's back:
// a tap says so and offers to download it again, which does.
TEST_F(LearningLibrary, ADownloadedFileGoneFromTheDiskIsOfferedAgain) {
  auto record = download("3006", "条款说明.doc");
  ASSERT_TRUE(record);
  const auto file = *attachmentFilePath(*record);
  const std::string whole = readAll(file);
  fs::remove(file);
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->pushOn(*stack());
  driver.settle();
  ASSERT_TRUE(driver.tapText("已下载"));
  driver.settle();
  ASSERT_TRUE(driver.tapText("条款说明.doc"));
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{KnowledgeDownloadViewController::kFileGoneText});
  EXPECT_EQ(topOfStack(), manager) << "no empty viewer";
  ASSERT_TRUE(driver.tapAlertButton("取消"));
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(stored("3006")->resouceDown, "1");

  sim().clearRequests();
  ASSERT_TRUE(driver.tapText("条款说明.doc"));
  ASSERT_TRUE(driver.tapAlertButton(KnowledgeDownloadViewController::kDownloadAgainTitle));
  EXPECT_FALSE(manager->leftTableV()->isHidden()) << "shown where it downloads";
  ASSERT_TRUE(downloaded("3006"));
  EXPECT_EQ(readAll(file), whole);
  EXPECT_EQ(attachmentCalls().size(), 1u);
  manager->leaveStack();
}

// What stands in a downloaded file's place and is no file (a FIFO, a link,
// a folder) is not called gone: a tap says the file cannot be opened, offers
// no download that could not put a file there, and leaves it as it is.
TEST_F(LearningLibrary, WhatStandsInADownloadedFilesPlaceIsNotCalledGone) {
  auto record = download("3006", "条款说明.doc");
  ASSERT_TRUE(record);
  const auto file = *attachmentFilePath(*record);
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->pushOn(*stack());
  driver.settle();
  ASSERT_TRUE(driver.tapText("已下载"));
  driver.settle();
  const struct {
    const char* name;
    std::function<void()> plant;
    fs::file_type kind;
  } rows[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"link", [&] { fs::create_symlink("/etc/hostname", file); }, fs::file_type::symlink},
      {"folder", [&] { fs::create_directory(file); }, fs::file_type::directory},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(file);
    row.plant();
    sim().clearRequests();
    ASSERT_TRUE(driver.tapText("条款说明.doc"));
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{KnowledgeDownloadViewController::kNotAFileText});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), manager) << "no empty viewer";
    EXPECT_EQ(fs::symlink_status(file).type(), row.kind) << "left as it is";
    EXPECT_TRUE(attachmentCalls().empty());
    EXPECT_EQ(stored("3006")->resouceDown, "1");
  }
  fs::remove_all(file);
  manager->leaveStack();
}

// The download records' store damaged (not a database, or a FIFO, a
// folder or a link in its place or in its journal's): a manager coming on
// screen says so, never two empty lists, and the document already on disk
// is still listed under "已下载" and opens.
TEST_F(LearningLibrary, DamagedRecordsSaySoAndTheDownloadedFileStillOpens) {
  ASSERT_TRUE(download("3001", "guide.pdf"));
  const auto store = platform::AppPaths::shared().documentsDir() / "resouce.sqlite";
  const fs::path journal = store.string() + "-journal";
  const std::string kept = readAll(store);
  ASSERT_FALSE(kept.empty());
  const auto elsewhere = testenv::freshDir("records-elsewhere") / "resouce.sqlite";
  writeAll(elsewhere, kept);
  const struct {
    const char* name;
    std::function<void()> plant;
  } rows[] = {
      {"not a database", [&] { writeAll(store, std::string(4096, 'x')); }},
      {"FIFO",
       [&] {
         fs::remove(store);
         ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
       }},
      {"folder",
       [&] {
         fs::remove(store);
         fs::create_directory(store);
       }},
      {"link",
       [&] {
         fs::remove(store);
         fs::create_symlink(elsewhere, store);
       }},
      {"journal a FIFO", [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }},
  };
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.plant();
    std::mutex linesMutex;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      std::lock_guard lock(linesMutex);
      if (line.find("resouce.sqlite") != std::string::npos) lines.push_back(line);
    });
    manager->pushOn(*stack());
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{KnowledgeDownloadViewController::kRecordsUnreadableText});
    dismissAlerts();
    ASSERT_TRUE(driver.tapText("已下载"));
    driver.settle();
    ASSERT_TRUE(driver.tapText("guide.pdf")) << "the file on disk is not listed";
    driver.settle();
    auto viewer = std::dynamic_pointer_cast<KnowledgeWebViewController>(topOfStack());
    ASSERT_TRUE(viewer) << driver.dump();
    EXPECT_EQ(viewer->title(), "guide.pdf");
    ASSERT_TRUE(waitFor([&] { return !viewer->webView()->isLoading(); }));
    EXPECT_GT(viewer->webView()->document()->size().height, 100) << "its pages show";
    stack()->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_TRUE(alertMessages().empty()) << "said again on the way back";
    sink.end();
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_EQ(lines.size(), 1u) << "the refusal is not logged once:\n" << all;
    manager->leaveStack();
    fs::remove_all(store);
    fs::remove_all(journal);
    writeAll(store, kept);
    // Whole again: nothing to say.
    manager->pushOn(*stack());
    driver.settle();
    EXPECT_TRUE(alertMessages().empty());
    manager->leaveStack();
    driver.settle();
  }
  ASSERT_TRUE(stored("3001"));
}

// A download belongs to the agent who asked for it: still under way at his
// sign-out it stops, the next agent sees nothing of it in either manager,
// and it goes on at his own next sign-in.
TEST_F(LearningLibrary, ADownloadUnderWayAtSignOutIsHisAloneAndGoesOnAtHisNextSignIn) {
  registerManageScreens();  // the start-up registration, which the test's fresh world dropped
  // Held by a stalled answer until the sign-out.
  sim().setFault(
      {{"serviceCode", "getAttachment"}, {"fault", "stall"}, {"seconds", 20}, {"times", 1}});
  auto first = KnowledgeDownloadViewController::sharedInstance();
  auto second = DownloadViewController::sharedInstance();
  Resouce asked;
  asked.resouceID = "1001";
  asked.resouceName = "产品说明书.pdf";
  asked.resouceType = "01";
  first->getResouce(asked);
  ASSERT_TRUE(waitFor([&] { return attachmentCalls().size() == 1; }));
  ASSERT_TRUE(first->isRunning("1001"));
  const auto transfer = first->driverOf("1001")->downloadRequest();
  const std::string agent01 = session().userId().value_or("");

  session().setAlreadyLanded(false);  // agent01 signs out
  driver.settle();
  EXPECT_TRUE(transfer->isCancelled());
  EXPECT_FALSE(first->isRunning("1001"));

  session().setUserId("4300000000123");  // agent02 signs in
  session().setAlreadyLanded(true);
  platform::NotificationCenter::defaultCenter().post("Login_Success");
  driver.settle();
  EXPECT_TRUE(Resouce::findAllResouce()->empty());
  for (const auto& manager : {std::static_pointer_cast<DownloadListsScreen>(first),
                              std::static_pointer_cast<DownloadListsScreen>(second)}) {
    EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(manager->rightTableV()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(manager->requestArr().empty());
  }
  EXPECT_EQ(attachmentCalls().size(), 1u) << "nothing of agent01's asked for agent02";

  session().setAlreadyLanded(false);  // agent01 again
  session().setUserId(agent01);
  session().setAlreadyLanded(true);
  platform::NotificationCenter::defaultCenter().post("Login_Success");
  ASSERT_TRUE(downloaded("1001"));
  driver.settle();
  EXPECT_EQ(first->rightTableV()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(second->rightTableV()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(second->leftTableV()->numberOfRowsInSection(0), 0);
  const auto file = attachmentFilePath(*stored("1001"));
  ASSERT_TRUE(file);
  EXPECT_EQ(std::to_string(fs::file_size(*file)) + ".000000", stored("1001")->resouceNumber);
}

// Both managers read the one store: once the first has resumed and finished
// what was left downloading, the second lists it as downloaded, not as a
// download at 100%.
TEST_F(LearningLibrary, BothManagersShowWhatTheOtherFinished) {
  auto record = download("1001", "产品说明书.pdf");
  ASSERT_TRUE(record);
  const std::string whole = readAll(*attachmentFilePath(*record));
  leaveDownloading(*record);
  keepPartial(*record, whole, whole.size() / 3);
  auto second = std::make_shared<DownloadViewController>();
  second->view();
  driver.settle();
  ASSERT_EQ(second->leftTableV()->numberOfRowsInSection(0), 1);

  KnowledgeDownloadViewController::sharedInstance()->resumeLeftDownloads();
  ASSERT_TRUE(downloaded("1001"));
  driver.settle();
  EXPECT_EQ(second->leftTableV()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(second->rightTableV()->numberOfRowsInSection(0), 1);
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == whole);
}

}  // namespace
