// Pages built to exhaust the page builder: each loads through the web view
// as the application loads a page, within a bounded heap and with the main
// run loop answering throughout, and shows its text.

#include "support/hostile_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/background.h"
#include "platform/foundation/test_gate.h"
#include "platform/net/local_server.h"
#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/web/html_document.h"
#include "platform/ui/web/page_build.h"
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
    // Each row spans the rows below and widens the grid by a thousand
    // columns: the page ends at the fourth, and says so.
    {"TenRowsOfHugeSpans",
     [] { return spanPage(10); },
     {"row0", "row2", HtmlDocument::kCutPageNote}},
    {"TwoHundredRowsOfHugeSpans",
     [] { return spanPage(200); },
     {"row0", HtmlDocument::kCutPageNote}},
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
    {"GeneralSiblingChainsOverTwoThousandSiblings",
     [] {
       return testenv::siblingChainPage(
           testenv::siblingChainRule(" ~ p", 30) + testenv::siblingChainRule(" ~ *", 30), 2000);
     },
     {"sibling0", "sibling1999", "the end"}},
    {"MixedSiblingChainsOverTwoThousandSiblings",
     [] {
       return testenv::siblingChainPage(
           testenv::siblingChainRule(" + p ~ p", 15) + testenv::siblingChainRule(" ~ * + *", 15),
           2000);
     },
     {"sibling0", "sibling1999", "the end"}},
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
  EXPECT_TRUE(testsupport::waitFor([&] { return loop.answered() > 0; }));
  EXPECT_LT(loop.longestWait(), kMaxLoopWait);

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

// ---- Pages past the element bound, or laid out past the extent shown

struct PastTheBound {
  const char* name;
  std::function<std::string()> page;
  std::string first;   // what the page begins with
  std::string within;  // a later part within the bound
  std::string beyond;  // the first part past it
};

const PastTheBound kPastTheBound[] = {
    {"TenThousandFiveHundredParagraphs", [] { return testenv::paragraphsPage(10500); },
     "paragraph 0", "paragraph 9000 ", "paragraph 9997 "},
    {"TwentyThousandRows", [] { return testenv::rowsPage(20000, "td"); }, "row 0", "row 4000 ",
     "row 4997 "},
    {"TwoHundredRowsSpanningAThousandColumns",
     [] { return testenv::rowsPage(200, "td colspan=1000"); }, "row 0", "row 8 ", "row 9 "},
    // 70 parts of 16,000 pixels: 1.12 million, the 66th past the extent.
    {"SeventyPartsOfSixteenThousandPixels",
     [] {
       std::string page = "<html><body>";
       for (int i = 0; i < 70; ++i)
         page += "<p>part " + std::to_string(i) + " </p><div style='height:16000px'></div>";
       return page + "</body></html>";
     },
     "part 0", "part 60 ", "part 66 "},
    {"ABoxPositionedTwoMillionPixelsDown",
     [] {
       return std::string(
           "<html><body><p>first part</p><p>second part</p>"
           "<div style='position:absolute;top:2000000px'>far away</div></body></html>");
     },
     "first part", "second part ", "far away"},
};

void PrintTo(const PastTheBound& page, std::ostream* out) {
  *out << page.name;
}

class PastTheBoundTest : public HostilePageFixture,
                         public ::testing::WithParamInterface<PastTheBound> {};

// Ink (pixels darker than the page's white) in that part of a picture.
int inkIn(const Image& picture, int fromY, int toY) {
  int ink = 0;
  for (int y = fromY; y < toY && y < picture.pixelHeight(); ++y)
    for (int x = 0; x < picture.pixelWidth(); ++x) ink += picture.pixelAt(x, y).red < 0.5;
  return ink;
}

// The page shows its beginning up to the bound, then a last line saying
// the rest was left out; its top and its end both show ink.
TEST_P(PastTheBoundTest, ShowsItsBeginningAndSaysTheRestWasLeftOut) {
  web_->loadHTMLString(GetParam().page());
  ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
  const HtmlDocument* page = web_->document();
  ASSERT_NE(page, nullptr);
  const std::string text = page->textContent() + " ";
  EXPECT_EQ(text.find(GetParam().first), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find(GetParam().within), std::string::npos);
  EXPECT_EQ(text.find(GetParam().beyond), std::string::npos);
  const std::string note = HtmlDocument::kCutPageNote;
  ASSERT_GE(text.size(), note.size() + 1);
  EXPECT_EQ(text.substr(text.size() - note.size() - 1), note + " ");

  auto top = render::snapshot(*web_, 1);
  EXPECT_GT(inkIn(*top, 0, 60), 100) << "the page's beginning shows";
  const Size content = web_->scrollView()->contentSize();
  web_->scrollView()->setContentOffset({0, content.height - web_->bounds().height()});
  auto end = render::snapshot(*web_, 1);
  EXPECT_GT(inkIn(*end, 0, top->pixelHeight()), 100) << "the page's end shows";
}

INSTANTIATE_TEST_SUITE_P(Pages, PastTheBoundTest, ::testing::ValuesIn(kPastTheBound),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages dropped while they are read

// A page dropped while it is read matches nothing from a few thousand
// checks on (SelectorWork asks every 4,096).
constexpr uint64_t kChecksAfterADrop = 2 * 4096;

// A page of a thousand sibling rules over that many paragraphs, linking a
// sheet that has not arrived: its reading stops at the page read gate once
// its elements are made and the default rules matched at them, before its
// own rules are.
std::string pageLinkingASheet(int paragraphs) {
  std::string page = testenv::adjacentSiblingPage(paragraphs);
  page.insert(page.find("<style>"), R"(<link rel="stylesheet" href="/late.css">)");
  return page;
}

// Runs what is due on the main run loop until `done` holds (a build thread's
// progress, which needs no timer), for a minute at the most.
bool runPendingUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    if (RunLoop::main().runPending() == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Opened and closed two hundred times, each page (sibling chains over two
// hundred paragraphs) dropped while its build runs (held in its
// reading at the gate, then let go): every build ends within a few
// thousand checks of its drop, no page is held once its view is gone, what
// the two hundred leave behind on the heap is less than half of what one
// open page holds, and the main loop answers throughout. The heap is read as
// the allocator counts it in every build; its peak, which only a count of
// every allocation gives (under AddressSanitizer), stays within what one
// open page took at its peak and a tenth.
TEST_F(HostilePageFixture, TwoHundredPagesOpenedAndClosedStayWithinOneOpenPage) {
  std::string page = testenv::siblingChainPage(testenv::siblingChainRule(" ~ p", 30) +
                                                   testenv::siblingChainRule(" ~ *", 30) +
                                                   testenv::siblingChainRule(" + p ~ p", 15),
                                               200);
  page.insert(page.find("<style>"), R"(<link rel="stylesheet" href="/late.css">)");
  size_t onePeak = 0;
  long long oneHeld = 0;
  const uint64_t pagesBefore = HtmlDocument::pagesHeldInProcess();
  {
    testsupport::HeapWatch heap(kHeapCeiling);
    const auto before = static_cast<long long>(testsupport::HeapWatch::heldNow());
    web_->loadHTMLString(page);
    ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
    ASSERT_NE(web_->document(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
    oneHeld = static_cast<long long>(testsupport::HeapWatch::heldNow()) - before;
    onePeak = heap.peakGrowth();
  }
  web_->removeFromSuperview();
  web_.reset();
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  EXPECT_EQ(HtmlDocument::pagesHeldInProcess(), pagesBefore);
  ASSERT_GT(oneHeld, 0);

  const auto heldBefore = static_cast<long long>(testsupport::HeapWatch::heldNow());
  testsupport::HeapWatch heap(kHeapCeiling);
  testsupport::MainLoopWatch loop(60);
  {
    TestGate gate(kPageReadGate);
    for (int i = 0; i < 200; ++i) {
      auto view = std::make_shared<WebView>(Rect{0, 64, 320, 504});
      screen_->view()->addSubview(view);
      view->loadHTMLString(page);
      ASSERT_TRUE(runPendingUntil([&] { return gate.waiting() == 1; })) << "cycle " << i;
      const uint64_t atDrop = HtmlDocument::matchingChecksInProcess();
      EXPECT_TRUE(view->isLoading());
      view->removeFromSuperview();
      view.reset();
      gate.passWaiting();
      ASSERT_TRUE(runPendingUntil([] { return backgroundThreadsRunning() == 0; }));
      EXPECT_LE(HtmlDocument::matchingChecksInProcess() - atDrop, kChecksAfterADrop)
          << "cycle " << i;
      EXPECT_EQ(HtmlDocument::pagesHeldInProcess(), pagesBefore) << "cycle " << i;
      if (HasFailure()) break;
    }
  }
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  const long long left = static_cast<long long>(testsupport::HeapWatch::heldNow()) - heldBefore;
  EXPECT_LT(left, oneHeld / 2) << "left behind by 200 pages; one open page holds " << oneHeld;
  if (testsupport::HeapWatch::countsEveryAllocation())
    EXPECT_LT(heap.peakGrowth(), onePeak + onePeak / 10);
  EXPECT_TRUE(testsupport::waitFor([&] { return loop.answered() > 0; }));
  EXPECT_LT(loop.longestWait(), 0.5);
}

// A page drawn in the background (the tiles around what shows) as its view
// goes leaves with its view, whoever still holds it: the first of two
// hundred pages shown and closed has that drawing held at the gate
// throughout, no page is held once its view has gone, and the heap stays
// within one open page and a tenth.
TEST_F(HostilePageFixture, TwoHundredPagesShownAndClosedStayWithinOneOpenPage) {
  const std::string page = testenv::paragraphsPage(300);
  // A small view: its tiles take little beside its page.
  const Rect frame{0, 64, 160, 120};
  web_->setFrame(frame);
  size_t oneOpen = 0;
  {
    testsupport::HeapWatch heap(kHeapCeiling);
    web_->loadHTMLString(page);
    ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
    render::snapshot(*web_, 1);
    ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
    oneOpen = heap.peakGrowth();
  }
  web_->removeFromSuperview();
  web_.reset();
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));

  testsupport::HeapWatch heap(kHeapCeiling);
  {
    TestGate gate(kPageDrawGate);
    for (int i = 0; i < 200; ++i) {
      auto view = std::make_shared<WebView>(frame);
      screen_->view()->addSubview(view);
      view->loadHTMLString(page);
      ASSERT_TRUE(runPendingUntil([&] { return !view->isLoading(); })) << "cycle " << i;
      if (i == 0) {
        render::snapshot(*view, 1);
        ASSERT_TRUE(runPendingUntil([&] { return gate.waiting() == 1; }));
        gate.holdNoMore();
      }
      view->removeFromSuperview();
      view.reset();
      // What was let go is gone, the page whose drawing is held among it.
      ASSERT_TRUE(runPendingUntil([&] { return backgroundThreadsRunning() == gate.waiting(); }))
          << "cycle " << i;
      ASSERT_EQ(HtmlDocument::pagesHeldInProcess(), 0u) << "cycle " << i;
    }
    EXPECT_EQ(gate.waiting(), 1);
    EXPECT_LT(heap.peakGrowth(), oneOpen + oneOpen / 10);
  }
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  EXPECT_LT(heap.peakGrowth(), oneOpen + oneOpen / 10);
}

// Four views each want a page while the gate holds the build threads: two
// threads take pages, the others wait their turn, and every page shows once
// the gate opens.
TEST_F(HostilePageFixture, AtMostTwoPagesAreReadAtOnce) {
  std::vector<std::shared_ptr<WebView>> views;
  {
    TestGate gate(kPageBuildGate);
    for (int i = 0; i < 4; ++i) {
      views.push_back(std::make_shared<WebView>(Rect{0, 64, 320, 504}));
      screen_->view()->addSubview(views.back());
      views.back()->loadHTMLString("<p>page " + std::to_string(i) + "</p>");
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 2; }));
    RunLoop::main().runFor(1);
    EXPECT_EQ(gate.waiting(), 2);
    EXPECT_EQ(backgroundThreadsRunning(), 2);
    for (const auto& view : views) EXPECT_TRUE(view->isLoading());
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(testsupport::waitFor([&] { return !views[i]->isLoading(); }));
    EXPECT_EQ(views[i]->document()->textContent(), "page " + std::to_string(i));
  }
}

// A page dropped while it is read stops where it is: its bounding reads no
// further than the next check, its reading makes nothing, its layout lays
// out nothing; and a build dropped at the gate ends at once without its
// answer.
TEST(DroppedPageBuildTest, StopsWhereItIs) {
  const std::string page = testenv::adjacentSiblingPage();
  int asked = 0;
  const BoundedHtml bounded = HtmlDocument::bound(page, [&] { return ++asked > 1; });
  EXPECT_TRUE(bounded.cut);
  // Two thousand tokens read at the most: about seven hundred paragraphs.
  EXPECT_NE(bounded.html.find("dropped-here 600 <"), std::string::npos);
  EXPECT_EQ(bounded.html.find("dropped-here 1000 <"), std::string::npos);
  EXPECT_NE(HtmlDocument::bound(page).html.find("dropped-here 7999 <"), std::string::npos);

  struct NoResources : HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    ImagePtr image(const std::string&) override { return nullptr; }
  } resources;
  HtmlDocument dropped(HtmlDocument::bound(page), "", resources, {320, 480}, [] { return true; });
  EXPECT_EQ(dropped.elementCount(), 0u);
  EXPECT_EQ(dropped.layout({320, 480}).height, 0);

  std::atomic<bool> built{false};
  auto abandon = std::make_shared<std::atomic<bool>>(false);
  {
    TestGate gate(kPageBuildGate);
    buildPageInBackground([&page] { return HtmlDocument::bound(page); }, "", {320, 480}, {},
                          [&](BuiltPage) { built = true; }, abandon);
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
    *abandon = true;
  }
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }, 5));
  RunLoop::main().runPending();
  EXPECT_FALSE(built) << "a dropped page is not answered";
}

// A build dropped in the middle of its reading (its elements made and the
// default rules matched at them) ends within a few thousand checks of the
// drop, without its answer; read to its end, the same page costs millions.
TEST(DroppedPageBuildTest, ABuildDroppedWhileItRunsEndsWithinAFewThousandChecks) {
  const std::string page = pageLinkingASheet(2000);
  // The page's bounding does not look at the drop: its reading has to.
  const BoundPage bound = [&page] { return HtmlDocument::bound(page); };
  const uint64_t start = HtmlDocument::matchingChecksInProcess();

  std::atomic<bool> built{false};
  auto abandon = std::make_shared<std::atomic<bool>>(false);
  uint64_t atDrop = 0;
  {
    TestGate gate(kPageReadGate);
    buildPageInBackground(
        bound, "", {320, 480}, {}, [&](BuiltPage) { built = true; }, abandon);
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
    atDrop = HtmlDocument::matchingChecksInProcess();
    *abandon = true;
  }
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }, 30));
  RunLoop::main().runPending();
  EXPECT_FALSE(built) << "a dropped page is not answered";
  EXPECT_GT(atDrop, start) << "the build was running: the default rules were matched";
  const uint64_t afterDrop = HtmlDocument::matchingChecksInProcess() - atDrop;
  EXPECT_LE(afterDrop, kChecksAfterADrop);

  // The same build not dropped.
  const uint64_t before = HtmlDocument::matchingChecksInProcess();
  buildPageInBackground(bound, "", {320, 480}, {}, [&](BuiltPage) { built = true; });
  ASSERT_TRUE(testsupport::waitFor([&] { return built.load(); }, 60));
  EXPECT_GT(HtmlDocument::matchingChecksInProcess() - before, 100 * kChecksAfterADrop);
}

// A process ending while a long page is laid out (seconds of measuring its
// words) ends at once: the layout measures nothing more after the quit, and
// its thread returns, so nothing is left waiting for it. Read to its end, the
// page measures its 90,000 words three times over.
TEST(PageBuildQuitTest, QuittingWhileAPageIsLaidOutMeasuresNothingMore) {
  const std::string command =
      // The caller's sanitizer options stay (a preloaded library needs its
      // own); the probe ends without the leak check.
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
      std::string(AGENT_PAGE_QUIT_PROBE) + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  for (char buffer[256]; std::fgets(buffer, sizeof buffer, pipe);) output += buffer;
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  char state[16] = {}, ending[16] = {};
  unsigned long long before = 0, after = 0;
  ASSERT_EQ(std::sscanf(output.c_str(), "quitting %15s %llu\nended %15s %llu", state, &before,
                        ending, &after),
            4)
      << output;
  EXPECT_STREQ(state, "reading") << "the page was laid out before the quit";
  EXPECT_GT(before, 0u) << "the layout was under way";
  EXPECT_STREQ(ending, "joined") << "the layout went on after the quit";
  // A measuring already begun at the stop may end (one a build thread); no
  // other starts.
  EXPECT_LE(after, 2u) << "pieces of text measured after the stop";
}

INSTANTIATE_TEST_SUITE_P(Pages, HostilePageTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::ui
