// Pages built to exhaust the page builder: each loads through the web view
// as the application loads a page, within a bounded heap and with the main
// run loop answering throughout, and shows its text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/local_server.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/web/web_view.h"
#include "support/heap_watch.h"
#include "support/main_loop_watch.h"
#include "support/wait_for.h"

namespace platform::ui {
namespace {

// The application stays under 300 MB with a page on screen; the page's own
// share is held well under that.
constexpr size_t kMaxPageHeap = 100 << 20;
// Past this the page is running away: the test program stops at once.
constexpr size_t kHeapCeiling = 512 << 20;
// The main loop answers a task within this much of its thread's time.
constexpr double kMaxLoopWait = 1.0;

// Rows of cells each asking for a million columns and a million rows.
std::string spanPage(int rows) {
  std::string page = "<html><body><table>";
  for (int i = 0; i < rows; ++i)
    page += "<tr><td colspan=1000000 rowspan=1000000>row" + std::to_string(i) + "</td></tr>";
  return page + "</table><p>after the table</p></body></html>";
}

// A hundred formatting elements left open in a paragraph (each its own, so
// that none stands for another), which a builder reopens in every one of
// nine thousand paragraphs that follow (73 KB).
std::string reopenedFormattingPage() {
  std::string page = "<html><body><p>";
  for (int i = 0; i < 100; ++i) page += "<b id=" + std::to_string(i) + ">";
  page += "x</p>";
  for (int i = 0; i < 9000; ++i) page += "<p>x</p>";
  return page + "<p>the end</p></body></html>";
}

// A hundred thousand <div/>: no element of HTML closes itself, so each
// nests in the one before.
std::string selfClosedDivPage() {
  std::string page = "<html><body>";
  for (int i = 0; i < 100000; ++i) page += "<div/>";
  return page + "the end</body></html>";
}

// A megabyte of :not( selectors and @media blocks, each nested in the one
// before.
std::string nestedStyleSheet() {
  std::string sheet = "p { color: #336699; }\n";
  for (int i = 0; i < 60000; ++i) sheet += ":not(";
  sheet += "a" + std::string(60000, ')') + " { color: red }\n";
  for (int i = 0; i < 40000; ++i) sheet += "@media screen {";
  return sheet + "a { color: red }" + std::string(40000, '}');
}

// One rule whose first step no element has, then thirty steps every
// element fits, over 120 elements nested one in another: a matcher that
// tries every choice of ancestors for the steps never ends. `combinator`
// joins the first step to the others. Padded (with a comment) past the
// size read off the main thread, or not (about 800 bytes).
std::string unmatchableRulePage(const std::string& combinator, bool padded) {
  std::string page = "<html><head><style>x" + combinator + "div";
  for (int i = 0; i < 29; ++i) page += " div";
  page += " { color: red }</style></head><body>";
  for (int i = 0; i < 120; ++i) page += "<div>";
  page += "deep text</body></html>";
  if (padded) page += "<!--" + std::string(70 * 1024, ' ') + "-->";
  return page;
}

// A sheet of five hundred rules of twenty steps each, every step but the
// first (a class no element has) fitting the page's nested divisions
// (40 KB).
std::string heavyRulesSheet() {
  std::string sheet;
  for (int i = 0; i < 500; ++i) {
    sheet += ".r" + std::to_string(i);
    for (int step = 0; step < 19; ++step) sheet += step % 5 == 4 ? " > div" : " div";
    sheet += " { color: #336699; margin: 1px }\n";
  }
  return sheet;
}

// A megabyte of ordinary rules.
std::string largeSheet() {
  std::string sheet;
  for (int i = 0; sheet.size() < (size_t{1} << 20); ++i)
    sheet += ".c" + std::to_string(i) + " p span { color: #336699; margin: 1px 2px }\n";
  return sheet;
}

std::string linkingPage(int sheets, const std::string& name) {
  std::string page = "<html><head>";
  for (int i = 0; i < sheets; ++i)
    page += "<link rel=\"stylesheet\" href=\"/" + name + std::to_string(i) + ".css\">";
  page += "</head><body>";
  for (int i = 0; i < 25; ++i) page += "<div>";
  return page + "styled</body></html>";
}

// Served by the test's server.
std::string gPage;
std::string gSheet;

struct HostilePage {
  const char* name;
  std::function<std::string()> page;
  std::vector<std::string> shows;  // text the page still shows
};

std::string withStyleElement() {
  return "<html><head><style>" + nestedStyleSheet() + "</style></head><body>styled</body></html>";
}

std::string withLinkedSheet() {
  return R"(<html><head><link rel="stylesheet" href="/sheet.css"></head><body>styled</body></html>)";
}

const HostilePage kPages[] = {
    {"TenRowsOfHugeSpans", [] { return spanPage(10); }, {"row0", "row9", "after the table"}},
    {"TwoHundredRowsOfHugeSpans", [] { return spanPage(200); }, {"row0", "row199"}},
    {"FormattingReopenedInEveryParagraph", reopenedFormattingPage, {"xxx", "the end"}},
    {"AHundredThousandSelfClosedDivs", selfClosedDivPage, {"the end"}},
    {"NestedStyleElement", withStyleElement, {"styled"}},
    {"NestedLinkedStyleSheet", withLinkedSheet, {"styled"}},
    {"ARuleThatCannotMatchOverDeepNesting",
     [] { return unmatchableRulePage(" ", false); },
     {"deep text"}},
    {"ThatRuleInAPagePastSixtyFourKilobytes",
     [] { return unmatchableRulePage(" ", true); },
     {"deep text"}},
    {"AChildStepThatCannotMatchOverDeepNesting",
     [] { return unmatchableRulePage(" > ", false); },
     {"deep text"}},
    {"FortyLinkedMegabyteSheets", [] { return linkingPage(40, "large"); }, {"styled"}},
    {"ASheetOfFiveHundredHeavyRules", [] { return linkingPage(1, "heavy"); }, {"styled"}},
    {"APictureOf4096By4096",
     [] { return std::string("<html><body><p>above</p><img src=\"/big.png\"><p>below</p>"); },
     {"above", "below"}},
};

// A wide picture of 4,096 x 1,024 pixels (16 MB decoded) in a few
// kilobytes of PNG.
const std::string& widePicture() {
  static const std::string png = [] {
    auto image = Image::draw({4096, 1024}, 1, [](GraphicsContext& c) {
      c.fillRect({0, 0, 4096, 1024}, Color::rgb(0, 160, 0));
    });
    const auto bytes = image->pngData();
    return std::string(bytes.begin(), bytes.end());
  }();
  return png;
}

// A picture of 4,096 x 4,096 pixels (64 MB decoded) in a few kilobytes.
const std::string& bigPicture() {
  static const std::string png = [] {
    auto image = Image::draw({4096, 4096}, 1, [](GraphicsContext& c) {
      c.fillRect({0, 0, 4096, 4096}, Color::rgb(0, 0, 160));
    });
    const auto bytes = image->pngData();
    return std::string(bytes.begin(), bytes.end());
  }();
  return png;
}

class HostilePageFixture : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    server_.routes().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(gPage, "text/html; charset=utf-8");
    });
    server_.routes().Get("/sheet.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(gSheet, "text/css");
    });
    server_.routes().Get(R"(/wide\d+\.png)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(widePicture(), "image/png");
    });
    server_.routes().Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(bigPicture(), "image/png");
    });
    server_.routes().Get(R"(/large\d+\.css)", [](const httplib::Request&, httplib::Response& res) {
      static const std::string sheet = largeSheet();
      res.set_content(sheet, "text/css");
    });
    server_.routes().Get(R"(/heavy\d+\.css)", [](const httplib::Request&, httplib::Response& res) {
      static const std::string sheet = heavyRulesSheet();
      res.set_content(sheet, "text/css");
    });
    server_.start();
    screen_ = std::make_shared<ViewController>();
    showWindow(screen_);
    web_ = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    screen_->view()->addSubview(web_);
  }

  nettest::LocalServer server_;
  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<WebView> web_;
};

class HostilePageTest : public HostilePageFixture,
                        public ::testing::WithParamInterface<HostilePage> {};

TEST_P(HostilePageTest, LoadsWithinTheHeapAndTheLoopAnswers) {
  gPage = GetParam().page();
  gSheet = nestedStyleSheet();
  bigPicture();
  ASSERT_LE(gPage.size(), size_t{8} << 20) << "within maxPageBytes";
  testsupport::HeapWatch heap(kHeapCeiling);
  testsupport::MainLoopWatch loop(60);
  web_->loadURL(server_.url("/page.html"));
  ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
  EXPECT_LT(heap.peakGrowth(), kMaxPageHeap);
  EXPECT_LT(loop.longestWait(), kMaxLoopWait);
  EXPECT_GT(loop.answered(), 0);

  const HtmlDocument* page = web_->document();
  ASSERT_NE(page, nullptr);
  const std::string text = page->textContent();
  for (const auto& shown : GetParam().shows)
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text.substr(0, 200);
  // The builder made no more than the bounds counted.
  EXPECT_LE(page->elementCount(), page->cost());
}

// Twenty pictures of 16 MB each once decoded: the view keeps four (64 MB
// of pixels) and leaves the others out, the page's text shown around them.
TEST_F(HostilePageFixture, APageOfManyLargePicturesKeepsWhatTheViewHolds) {
  gPage = "<html><body><p>pictures</p>";
  for (int i = 0; i < 20; ++i) gPage += "<img src=\"/wide" + std::to_string(i) + ".png\">";
  gPage += "<p>the end</p></body></html>";
  widePicture();
  testsupport::HeapWatch heap(kHeapCeiling);
  web_->loadURL(server_.url("/page.html"));
  ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
  EXPECT_LT(heap.peakGrowth(), kMaxPageHeap);

  const HtmlDocument* page = web_->document();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->textContent().find("the end"), std::string::npos);
  // Four pictures of 1,024 pixels' height one under another, no fifth.
  ASSERT_TRUE(testsupport::waitFor([&] { return web_->document()->size().height >= 4 * 1024; }));
  EXPECT_LT(web_->document()->size().height, 5 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::ui
