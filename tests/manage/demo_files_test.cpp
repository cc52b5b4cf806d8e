// Every demo file agentsim serves opens in its viewer or player when the
// application fetches it as it fetches such a file: an attachment through
// the download manager, a problem-case document through the document
// preview.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/mb_down_file.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/knowledge_web_view_controller.h"
#include "manage/manage_screens.h"
#include "platform/device/document_preview_controller.h"
#include "platform/device/media_player.h"
#include "platform/device/movie_player_view_controller.h"
#include "platform/device/pdf_document.h"
#include "platform/foundation/settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "service/data/resouce.h"
#include "service/download/attachment_files.h"
#include "service/download/document_previewer.h"
#include "service/session/shared_instance.h"
#include "support/screen_fixture.h"
#include "support/text_geometry.h"

namespace {

using platform::device::DocumentPreviewController;
using platform::device::MoviePlayerViewController;
using platform::device::PdfDocument;
using Opener = KnowledgeDownloadViewController::Opener;

// One signed-in session (agent01); sound and pictures go to GStreamer's
// fake sinks.
class AgentSimDemoFiles : public screentest::ScreenTest {
 public:
  // The base set-up runs first, and the screens are registered once for the whole suite because
  // the tests below open the download manager by its name.
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerManageScreens();
    platform::device::installPdfPagesInWebViews();
  }

 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Written before each test body runs, so the setting is in place before a tap on a row creates
    // a player.
    platform::Settings::shared().set(platform::setting::kMediaOutputs, "fake");
  }
  void TearDown() override {
    // Takes away the previewer that the problem-notice test installs. The shared one would
    // otherwise outlive its test, and this runs even when a fatal assertion ended the body early.
    DocumentPreviewer::setShared(nullptr);
    ScreenTest::TearDown();
  }

  // Looks the record up afresh on each call. An absent list counts as an empty one, and an id not
  // found gives null, so a caller polling for a download has to test the pointer first.
  static std::shared_ptr<Resouce> stored(const std::string& id) {
    for (const auto& r : Resouce::findAllResouce().value_or(Resouce::List()))
      if (r->resouceID == id) return r;
    return nullptr;
  }

  // The document's first page has the text and draws it: some of the page's
  // pixels are dark.
  static void expectPageWithText(const std::filesystem::path& file, const std::string& text) {
    auto pdf = PdfDocument::open(file);
    // A fatal assertion returns from this helper alone. The calling test goes on with its next
    // statement, though it is still marked as failed.
    ASSERT_TRUE(pdf) << file << " is no PDF";
    ASSERT_GE(pdf->pageCount(), 1);
    EXPECT_NE(pdf->pageText(0).find(text), std::string::npos) << pdf->pageText(0);
    auto page = pdf->renderPage(0, 200, 1);
    ASSERT_TRUE(page);
    int dark = 0;
    // Samples every second pixel both ways: a picture of 200 by 280 gives 100 x 140 = 14,000
    // samples, and more than 100 must be dark. Only the red part is measured, so pure red text on
    // white would count as light.
    for (int y = 0; y < page->pixelHeight(); y += 2)
      for (int x = 0; x < page->pixelWidth(); x += 2) dark += page->pixelAt(x, y).red < 0.5;
    EXPECT_GT(dark, 100) << "the page is blank";
  }

  // Gives null when nothing is presented, when what is presented is no navigation controller, or
  // when its top screen is no movie player.
  static std::shared_ptr<MoviePlayerViewController> presentedMovie(
      const platform::ui::ViewController& from) {
    auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        from.presentedViewController());
    return stack ? std::dynamic_pointer_cast<MoviePlayerViewController>(stack->topViewController())
                 : nullptr;
  }
};

TEST_F(AgentSimDemoFiles, EachAttachmentOpensInItsViewerOrPlayer) {
  struct Case {
    const char* id;
    const char* name;
    // Does not decide the opener: guide.pdf and tone.wav both carry "01", yet one opens as a
    // document and the other as a sound.
    const char* type;
    Opener opener;
    // Null for sounds and films. A Document row needs a real string, because its branch builds a
    // std::string from this.
    const char* text;  // on a document's page
  };
  const Case cases[] = {
      // A message's attachments.
      {"1001", "产品说明书.pdf", "01", Opener::Document, "康乐人生终身寿险"},
      {"1002", "培训视频.mp4", "03", Opener::Movie, nullptr},
      {"1004", "晨会录音.wav", "04", Opener::Audio, nullptr},
      // The learning library's.
      {"3001", "guide.pdf", "01", Opener::Document, "投保规则"},
      {"3003", "tone.wav", "01", Opener::Audio, nullptr},
      {"3004", "lesson.mp3", "01", Opener::Audio, nullptr},
      {"3005", "intro.mov", "01", Opener::Movie, nullptr},
  };
  // Each round must leave the stack as it found it, since the next opens the manager anew. A fatal
  // assertion in the loop body ends the whole test, so the files after it go unchecked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The switch below branches on the expected opener, so it must first be shown to agree with
    // the application's own choice.
    ASSERT_EQ(KnowledgeDownloadViewController::openerOf(c.name), c.opener);
    auto manager = openScreen<KnowledgeDownloadViewController>(
        "KnowledgeDownloadViewController",
        {{"fileId", c.id}, {"fileName", c.name}, {"fileType", c.type}});
    ASSERT_TRUE(manager);
    // The record may not exist yet on the first polls, hence the null test before its flag is
    // read.
    ASSERT_TRUE(waitFor([&] {
      auto r = stored(c.id);
      return r && r->resouceDown == "1";
    }));
    const auto file = attachmentFilePath(*stored(c.id));
    ASSERT_TRUE(file);
    driver.settle();
    ASSERT_TRUE(driver.tapText("已下载"));
    driver.settle();
    ASSERT_TRUE(driver.tapText(c.name));
    driver.settle();

    switch (c.opener) {
      case Opener::Document: {
        auto viewer = std::dynamic_pointer_cast<KnowledgeWebViewController>(topOfStack());
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(waitFor([&] { return !viewer->webView()->isLoading(); }));
        driver.settle();
        // The page is laid out the view's width, as tall as it is in proportion.
        EXPECT_GT(viewer->webView()->scrollView()->contentSize().height,
                  viewer->webView()->bounds().width());
        expectPageWithText(*file, c.text);
        // The viewer was pushed above the manager, so it needs a pop of its own; the one after the
        // switch then takes the manager.
        stack()->popViewControllerAnimated(false);
        break;
      }
      case Opener::Movie: {
        auto movie = presentedMovie(*manager);
        ASSERT_TRUE(movie);
        // A picture alone could be a still first frame, so the position must have moved too. A
        // player that fails lets this wait run out, and the message then tells whether it had
        // failed.
        ASSERT_TRUE(waitFor([&] {
          return movie->pictureView()->image() != nullptr && movie->player()->position() > 0.2;
        })) << "failed: "
            << movie->player()->failed();
        EXPECT_TRUE(movie->player()->playing());
        // Titled by the attachment's name, whole, not by the stored file's.
        EXPECT_EQ(movie->title(), c.name);
        ASSERT_TRUE(movie->navigationController());
        const auto bar = movie->navigationController()->navigationBar();
        EXPECT_TRUE(driver.isShowingText(c.name));
        EXPECT_EQ(screentest::cutTexts(*bar), std::vector<std::string>());
        // The player is presented over the manager, not pushed, so closing it leaves the manager
        // on the stack for the common pop.
        ASSERT_TRUE(driver.tapText(MoviePlayerViewController::kDoneTitle));
        driver.settle();
        EXPECT_FALSE(manager->presentedViewController());
        break;
      }
      case Opener::Audio: {
        auto player = manager->audioPlayer();
        ASSERT_TRUE(player);
        // Failure ends the wait as well, so a bad sound is reported by the next check without
        // waiting for the time limit.
        ASSERT_TRUE(waitFor([&] { return player->position() > 0.2 || player->failed(); }));
        EXPECT_FALSE(player->failed());
        EXPECT_TRUE(player->playing());
        player->stop();
        break;
      }
      case Opener::Nothing:
        break;
    }
    driver.settle();
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A problem-case notice, asked for with the agent's password as its token,
// shows its page in the document preview.
TEST_F(AgentSimDemoFiles, TheProblemNoticeShowsItsPageInThePreview) {
  // Must be installed before the download starts, since the finished file is to be shown through
  // it.
  DocumentPreviewer::setShared(std::make_shared<SystemDocumentPreviewer>());
  auto screen = std::make_shared<platform::ui::ViewController>();
  stack()->pushViewController(screen, false);
  driver.settle();
  std::string url = attachmentServletUrl(SharedInstance::sharedInstance().userId().value_or(""),
                                         "2001", "问题件通知书.pdf", "02", {{"onloadType", "1"}});
  const std::string token =
      "userToken=" + platform::Settings::shared().text(platform::setting::kAttachmentUserToken);
  // The address must contain the token text exactly: if find returned npos, replace would throw
  // std::out_of_range. The two lengths may differ.
  url.replace(url.find(token), token.size(), "userToken=" + password);
  auto download = MBDownFile::create();
  download->setDelegate(screen);
  download->setSourceName("问题件通知书.pdf");
  // Despite its name this call sets the download going, so the delegate and the source name are
  // given before it.
  download->isUrl(url);

  ASSERT_TRUE(waitFor([&] { return screen->presentedViewController() != nullptr; }));
  driver.settle();
  auto previewStack = std::dynamic_pointer_cast<platform::ui::NavigationController>(
      screen->presentedViewController());
  ASSERT_TRUE(previewStack);
  auto preview =
      std::dynamic_pointer_cast<DocumentPreviewController>(previewStack->topViewController());
  ASSERT_TRUE(preview);
  ASSERT_TRUE(waitFor([&] { return !preview->isOpening(); }));
  EXPECT_EQ(preview->pageCount(), 1);
  // Opening and drawing end separately: the page count is read after the first, the count of
  // rendered pages only after the second.
  ASSERT_TRUE(waitFor([&] { return !preview->isDrawing(); }));
  EXPECT_EQ(preview->renderedPageCount(), 1);
  expectPageWithText(preview->file(), "补充以下资料");
  // Taken while the preview is still presented; after the dismissal the picture would show the
  // plain screen beneath.
  EXPECT_TRUE(platform::render::writeScreenSnapshot(testing::TempDir() + "problem_notice.png"));
  screen->dismissViewController(false);
  driver.settle();
  stack()->popViewControllerAnimated(false);
}

}  // namespace
