#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/document_preview_controller.h"
#include "platform/device/pdf_document.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/web/web_view.h"
#include "support/child_process.h"
#include "support/locked_pdf.h"
#include "support/log_sink_guard.h"
#include "support/noise_pdf.h"
#include "support/pdf_bomb.h"
#include "support/printers.h"
#include "support/text_pdf.h"
#include "support/wait_for.h"

namespace platform::device {
namespace {

using testsupport::writeNoisePdf;

// A PDF of one page far taller than wide: drawn the screen's width, its
// picture would pass any sane pixel bound.
void writeTallPagePdf(const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 40, 14000);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 5, 5, 30, 13990);
  cairo_fill(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A file that says it is a PDF and weighs more than a viewer reads (sparse:
// it costs the disk nothing).
void writeOversizedPdf(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary) << "%PDF-1.4\n";
  std::filesystem::resize_file(file, ui::WebView::kMaxDocumentBytes + 1024);
}

class PdfViewersTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
    docs = AppPaths::shared().documentsDir();
    std::filesystem::create_directories(docs);
  }
  void TearDown() override {
    driver.settle();
    ui::WebView::setPageRenderer("application/pdf", nullptr);
    ui::UiTest::TearDown();
  }
  std::shared_ptr<ui::WebView> webViewShowing(const std::filesystem::path& file) {
    installPdfPagesInWebViews();
    auto web = std::make_shared<ui::WebView>(screen->view()->bounds());
    web->setScalesPageToFit(true);
    screen->view()->addSubview(web);
    web->loadURL("file://" + file.string());
    EXPECT_TRUE(testsupport::waitFor([&] { return !web->isLoading(); }));
    return web;
  }
  std::shared_ptr<ui::ViewController> screen;
  std::filesystem::path docs;
};

// The preview opens a document and draws its pages on background threads,
// however heavy: the main thread only shows what arrives.
TEST_F(PdfViewersTest, ThePreviewOpensAndDrawsNothingOnTheMainThread) {
  const struct {
    const char* name;
    int pages;
    int side;
  } documents[] = {{"many.pdf", 40, 40}, {"heavy.pdf", 3, 800}};  // the second some 6 MB
  for (const auto& d : documents) {
    SCOPED_TRACE(d.name);
    writeNoisePdf(docs / d.name, d.pages, d.side);
    const int opens = PdfDocument::mainThreadOpens(), draws = PdfDocument::mainThreadDraws();
    auto preview = DocumentPreviewController::present(docs / d.name, "", screen, false);
    ASSERT_NE(preview, nullptr);
    // Until the main loop turns, the opening stays where it is: nothing
    // to show yet, and nothing opened here.
    EXPECT_TRUE(preview->isOpening());
    EXPECT_EQ(preview->pagesView(), nullptr);
    EXPECT_EQ(preview->pageCount(), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
    EXPECT_EQ(preview->pageCount(), d.pages);
    ASSERT_TRUE(preview->pagesView());
    ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
    EXPECT_GE(preview->renderedPageCount(), 1);
    auto pages = preview->pagesView();
    pages->setContentOffset({0, pages->maximumContentOffset().y});
    driver.wait(0);
    const auto lastPage =
        std::dynamic_pointer_cast<ui::ImageView>(pages->subviews().front()->subviews().back());
    ASSERT_TRUE(lastPage);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return !preview->isDrawing() && lastPage->image() != nullptr; }));
    EXPECT_EQ(PdfDocument::mainThreadOpens(), opens) << "opened on the main thread";
    EXPECT_EQ(PdfDocument::mainThreadDraws(), draws) << "drawn on the main thread";
    screen->dismissViewController(false);
    driver.settle();
  }
}

// The library's viewer (a web view) reads, opens and draws a PDF in the
// background too, one heavier than a web page may be.
TEST_F(PdfViewersTest, AWebViewReadsOpensAndDrawsAPdfOffTheMainThread) {
  const auto file = docs / "handbook.pdf";
  writeNoisePdf(file, 2, 1300);  // some 10 MB
  ASSERT_GT(std::filesystem::file_size(file), uintmax_t{8} << 20);
  const int opens = PdfDocument::mainThreadOpens(), draws = PdfDocument::mainThreadDraws();
  auto web = webViewShowing(file);
  ASSERT_NE(web->document(), nullptr);
  const double pageHeight = std::lround((320 - 16) * 842 / 595.0);
  EXPECT_NEAR(web->document()->size().height, 2 * (pageHeight + 16), 2);
  EXPECT_EQ(PdfDocument::mainThreadOpens(), opens) << "opened on the main thread";
  EXPECT_EQ(PdfDocument::mainThreadDraws(), draws) << "drawn on the main thread";
}

// A web view holds all of a document's pages at once: a long document
// shows its first pages, within the bound of their pixels, and says the
// rest was left out; the preview, drawing only what is near sight, has
// every page.
TEST_F(PdfViewersTest, AWebViewShowsALongDocumentsFirstPagesAndSaysSo) {
  const auto file = docs / "long.pdf";
  writeNoisePdf(file, 150, 2);
  auto web = webViewShowing(file);
  const std::string text = web->stringByEvaluatingJavaScript("document.body.innerText");
  EXPECT_NE(text.find("文档过长，仅显示前一部分"), std::string::npos) << text;
  const double pageHeight = (320 - 16) * 842 / 595.0 + 16;
  const double shownPages = web->document()->size().height / pageHeight;
  EXPECT_GT(shownPages, 10);
  EXPECT_LT(shownPages, 150);

  auto preview = DocumentPreviewController::present(file, "", screen, false);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  EXPECT_EQ(preview->pageCount(), 150);
}

// A document that cannot be shown says so and why, never a white page, in
// the preview and in a web view alike: one locked by a password is said to
// be locked, not damaged.
TEST_F(PdfViewersTest, ADocumentThatCannotShowSaysWhy) {
  writeOversizedPdf(docs / "huge.pdf");
  writeTallPagePdf(docs / "scroll.pdf");
  testsupport::writeLockedPdf(docs / "locked.pdf");
  std::ofstream(docs / "damaged.pdf", std::ios::binary) << "%PDF-1.4\n1 0 obj\n<< /Ty";
  testsupport::writeTextPdf(docs / "font.pdf", testsupport::TextFont::kNoiseTrueType);
  testsupport::writeTextPdf(docs / "wide.pdf", testsupport::TextFont::kStandard, 14400, 14400);
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"huge.pdf", "无法预览：文件过大 huge.pdf"},
               {"scroll.pdf", "无法预览：页面过大"},
               {"locked.pdf", "无法预览：文件已加密 locked.pdf"},
               {"damaged.pdf", "无法预览：文件已损坏 damaged.pdf"},
               {"font.pdf", "无法预览：页面字体无法读取"},
               {"wide.pdf", "无法预览：页面过大"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto preview = DocumentPreviewController::present(docs / c.name, "", screen, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
    driver.settle();
    EXPECT_TRUE(driver.isShowingText(c.says)) << driver.dump();
    EXPECT_EQ(preview->renderedPageCount(), 0);
    screen->dismissViewController(false);
    driver.settle();

    auto web = webViewShowing(docs / c.name);
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.body.innerText"), c.says);
    web->removeFromSuperview();
  }
}

// Holds a document being drawn as it begins a page, at the log line it
// writes first, and notes the pages begun. Shared with the drawing's thread,
// which it lets go when it goes.
class PageGate {
 public:
  explicit PageGate(int heldAt)
      : state_(std::make_shared<State>()), sink_([state = state_, heldAt](const std::string& line) {
          const std::string drawing = "document ===== drawing page ";
          if (line.rfind(drawing, 0) != 0) return;
          const int page = std::stoi(line.substr(drawing.size()));
          std::unique_lock lock(state->mutex);
          state->begun.push_back(page);
          if (page != heldAt) return;
          state->held = true;
          state->changed.wait(lock, [&] { return state->open; });
        }) {}
  ~PageGate() { open(); }
  bool held() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
  }
  // Lets the drawing go on; the pages begun until then.
  size_t open() {
    std::lock_guard lock(state_->mutex);
    state_->open = true;
    state_->changed.notify_all();
    return state_->begun.size();
  }
  size_t begun() const {
    std::lock_guard lock(state_->mutex);
    return state_->begun.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, open = false;
    std::vector<int> begun;
  };
  std::shared_ptr<State> state_;
  testsupport::LogSinkGuard sink_;
};

// Quitting while a web view draws a long document's pages: the page being
// drawn is let go with its thread (no library call cuts it short), and no
// page begins after the quit. The drawing is held as it begins its third
// page, two whole pages and their checks behind it; the application's end
// begins there, and the pages begun from then on are counted.
TEST_F(PdfViewersTest, AWebViewBeginsNoPageOfADocumentOnceTheApplicationEnds) {
  constexpr int kPages = 12, kHeldAt = 3;
  const auto file = docs / "pages.pdf";
  writeNoisePdf(file, kPages, 40);
  // The next case's run is wanted again, whatever this one's end.
  struct RunAgain {
    ~RunAgain() { beginProcessWork(); }
  } runAgain;
  PageGate gate(kHeldAt);
  auto web = std::make_shared<ui::WebView>(screen->view()->bounds());
  installPdfPagesInWebViews();
  screen->view()->addSubview(web);
  web->loadURL("file://" + file.string());
  ASSERT_TRUE(testsupport::waitFor([&] { return gate.held(); }));
  beginProcessEnd();
  const size_t begunBeforeTheEnd = gate.open();
  ASSERT_TRUE(waitForBackgroundThreads(testsupport::kWaitSeconds));
  EXPECT_EQ(begunBeforeTheEnd, size_t{kHeldAt});
  EXPECT_EQ(gate.begun() - begunBeforeTheEnd, 0u) << "pages begun after the end began";
}

// A page whose drawing would take any memory and time (one path of 30
// million segments in a file under a megabyte) says so in its place within
// its bound, and the document's plain page shows: in the preview and in a
// web view alike.
TEST_F(PdfViewersTest, APageTooComplexToDrawSaysSoAndTheOthersShow) {
  const auto file = docs / "strokes.pdf";
  testsupport::writePdfWithPages(
      file, {testsupport::PdfBomb::kNone, testsupport::PdfBomb::kOnePath}, 30'000'000);
  ASSERT_LT(std::filesystem::file_size(file), uintmax_t{1} << 20);
  const std::string says = "无法预览：页面过于复杂";

  auto preview = DocumentPreviewController::present(file, "", screen, false);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  ASSERT_EQ(preview->pageCount(), 2);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText(says)) << driver.dump();
  EXPECT_EQ(preview->renderedPageCount(), 1);
  screen->dismissViewController(false);
  driver.settle();

  auto web = webViewShowing(file);
  EXPECT_EQ(web->stringByEvaluatingJavaScript("document.body.innerText"), says);
  const double pageHeight = std::lround((320 - 16) * 842 / 595.0);
  EXPECT_GT(web->document()->size().height, pageHeight + 16);
  EXPECT_LT(web->document()->size().height, 2 * pageHeight);
}

// A page whose drawing process is ended from outside while it draws says it
// could not be drawn (not that the file is damaged) and offers to draw it
// again; a tap draws it.
TEST_F(PdfViewersTest, APageCutOffSaysSoAndIsDrawnAgainOnATap) {
  const auto file = docs / "strokes.pdf";
  // Some seconds of work, within the bounds given.
  testsupport::writePdfWithPages(file, {testsupport::PdfBomb::kManyStrokes}, 600'000);
  const PageDrawBounds saved = PdfDocument::pageBounds();
  PdfDocument::setPageBounds({uint64_t{128} << 20, 120, 240});
  struct Restore {
    PageDrawBounds bounds;
    ~Restore() { PdfDocument::setPageBounds(bounds); }
  } restore{saved};
  auto preview = DocumentPreviewController::present(file, "", screen, false);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isOpening(); }));
  auto pdf = preview->document();
  ASSERT_TRUE(pdf);
  pid_t pid = -1;
  ASSERT_TRUE(testsupport::waitInRealTime(
      [&] { return (pid = pdf->drawingProcess()) > 0 && testsupport::processWork(pid) > 0.3; },
      60));
  kill(pid, SIGKILL);
  ASSERT_TRUE(testsupport::waitFor([&] { return !preview->isDrawing(); }));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("无法预览：页面未能绘制")) << driver.dump();
  EXPECT_FALSE(driver.isShowingText("文件已损坏"));
  EXPECT_EQ(preview->renderedPageCount(), 0);

  ASSERT_TRUE(driver.tapText("点击重试")) << driver.dump();
  ASSERT_TRUE(testsupport::waitFor([&] { return preview->renderedPageCount() == 1; }));
  driver.settle();
  EXPECT_FALSE(driver.isShowingText("无法预览：页面未能绘制")) << driver.dump();
  EXPECT_FALSE(driver.isShowingText("点击重试"));
}

}  // namespace
}  // namespace platform::device
