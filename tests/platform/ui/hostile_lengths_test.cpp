// Lengths past what the libraries underneath handle, in pages and in the
// application's own text: each stays within its range where it meets them,
// and the application's own screens draw after any of them exactly as they
// did before.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/web/html_document.h"
#include "platform/ui/web/page_lengths.h"
#include "platform/ui/web/web_view.h"
#include "support/wait_for.h"

namespace platform::ui {
namespace {

// A line of the application's own, as its screens set one.
std::shared_ptr<Label> ownLine() {
  auto label = std::make_shared<Label>();
  label->setFont(Font::boldSystemFont(17));
  label->setText("客户管理 Agent 0123 保费测算");
  label->sizeToFit();
  return label;
}

// What the line draws and measures: its pictures at the scales screens
// draw at.
struct OwnLineDrawn {
  Size measured;
  std::vector<std::vector<uint8_t>> pictures;
  bool operator==(const OwnLineDrawn&) const = default;
};

void PrintTo(const OwnLineDrawn& drawn, std::ostream* out) {
  *out << drawn.measured.width << " x " << drawn.measured.height << " pt, pictures of";
  for (const auto& picture : drawn.pictures) *out << " " << picture.size();
  *out << " bytes";
}

OwnLineDrawn drawOwnLine() {
  auto label = ownLine();
  OwnLineDrawn drawn{label->bounds().size, {}};
  for (const double scale : {1.0, 2.0, 3.0})
    drawn.pictures.push_back(render::snapshot(*label, scale)->pngData());
  return drawn;
}

// Ink (pixels darker than white) in a picture.
int inkIn(const Image& picture) {
  int ink = 0;
  for (int y = 0; y < picture.pixelHeight(); ++y)
    for (int x = 0; x < picture.pixelWidth(); ++x) ink += picture.pixelAt(x, y).red < 0.5;
  return ink;
}

// The largest font a text was drawn at while it watches.
class LargestDrawnText : public TextDrawingWatcher {
 public:
  void textDrawn(const DrawnText& text) override {
    largest = std::max(largest, text.deviceFontSize);
    texts += text.text;
  }
  double largest = 0;
  std::string texts;
};

// ---- The application's own text

struct HostileSize {
  const char* name;
  double points;
};

void PrintTo(const HostileSize& size, std::ostream* out) {
  *out << size.name << " (" << size.points << " pt)";
}

const HostileSize kSizes[] = {
    {"AHundredThousandPoints", 100000},
    {"JustPastWhatFreeTypeMakes", 65536},
    {"FortyThousandAtTwiceTheScale", 40000},
    {"TwentyThousandAtThriceTheScale", 20000},
    {"AMillionMillion", 1e12},
    {"Infinite", std::numeric_limits<double>::infinity()},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN()},
    {"Negative", -100000},
};

class HostileTextSizeTest : public UiTest, public ::testing::WithParamInterface<HostileSize> {};

// Text measured and drawn at the size, at every scale the screens draw at,
// leaves the font machinery whole: the line draws and measures as before.
TEST_P(HostileTextSizeTest, LeavesTheApplicationsOwnTextAsItWas) {
  const OwnLineDrawn before = drawOwnLine();
  ASSERT_GT(inkIn(*render::snapshot(*ownLine(), 1)), 50) << "the line draws";

  const Font huge = Font::systemFont(GetParam().points);
  const Size measured = measureText("大字 Large", huge);
  EXPECT_TRUE(std::isfinite(measured.width) && std::isfinite(measured.height));
  EXPECT_LE(measured.height, 2 * kMaxFontPoints);
  EXPECT_TRUE(std::isfinite(huge.lineHeight()));
  auto label = std::make_shared<Label>(Rect{0, 0, 320, 200});
  label->setFont(huge);
  label->setText("大字 Large");
  for (const double scale : {1.0, 2.0, 3.0}) render::snapshot(*label, scale);

  EXPECT_EQ(drawOwnLine(), before);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HostileTextSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lengths in pixels

// A page's style sheets and pictures, none of which have come.
struct NothingArrived : HtmlResources {
  std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
  ImagePtr image(const std::string&) override { return nullptr; }
};

struct LengthInPixels {
  const char* name;
  int rootFont;       // the page's root font size, in pixels
  int font;           // the box's own
  const char* style;  // of the box
  Rect box;           // where its content lies, laid out 4,000 pixels wide
};

// The page's one link (a box of its own) is laid out at `want`, 4,000
// pixels wide.
void expectLinkAt(const std::string& page, const Rect& want, const std::string& name) {
  NothingArrived resources;
  HtmlDocument document(page, "", resources);
  document.layout({4000, 480});
  const auto links = document.links();
  ASSERT_EQ(links.size(), 1u) << name;
  const Rect& box = links[0].frame;
  EXPECT_EQ(box, want) << name << ": " << box.x() << ", " << box.y() << ", " << box.width() << " x "
                       << box.height();
}

// A length is bounded once it is resolved to pixels at its box's own font
// size (the root's for rem; ex is half an em): the same length in the
// font's units is as many pixels as the font makes of it up to the bound,
// whatever the number before the unit; a box is placed as far as its
// offsets move it, past a box's length.
TEST(LengthInPixelsTest, IsBoundedOnceResolvedAtItsOwnFontSize) {
  const LengthInPixels cases[] = {
      {"FortyEmAtSixteen", 16, 16, "width:40em", {0, 0, 640, 1}},
      {"FortyEmAtTen", 16, 10, "width:40em", {0, 0, 400, 1}},
      {"FortyEmAtOneHundred", 16, 100, "width:40em", {0, 0, 4000, 1}},
      {"AMaxWidthOfFortyEmAtSixteen", 16, 16, "max-width:40em", {0, 0, 640, 1}},
      {"AMaxWidthOfFortyEmAtTwenty", 16, 20, "max-width:40em", {0, 0, 800, 1}},
      {"ThirtyRemAtATenPixelRoot", 10, 16, "width:30rem", {0, 0, 300, 1}},
      {"ThirtyRemAtATwentyFourPixelRoot", 24, 16, "width:30rem", {0, 0, 720, 1}},
      {"FortyExAtSixteen", 16, 16, "width:40ex", {0, 0, 320, 1}},
      {"FortyExAtThirty", 16, 30, "width:40ex", {0, 0, 600, 1}},
      {"TwoThousandEmAtOnePixel", 16, 1, "width:2000em", {0, 0, 2000, 1}},
      {"TwentyEmAtTheLargestFontIsTheBound", 16, 1024, "width:20em", {0, 0, 16384, 1}},
      {"AMillionEmAtOnePixelIsTheBound", 16, 1, "width:1e6em", {0, 0, 16384, 1}},
      {"MarginAndPaddingInEmAtTwenty",
       16,
       20,
       "margin-left:30em;padding-top:2em;width:1em",
       {600, 40, 20, 1}},
      {"HeightInRemAtATenPixelRoot", 10, 16, "height:30rem;width:1px", {0, 0, 1, 300}},
      // litehtml leaves the least and most widths and heights in their
      // units until it lays the box out: the bound resolves them.
      {"AMaxWidthOfThirtyRemAtATenPixelRoot", 10, 16, "max-width:30rem", {0, 0, 300, 1}},
      {"AMinHeightOfThirtyRemAtATwentyFourPixelRoot",
       24,
       16,
       "min-height:30rem;width:1px",
       {0, 0, 1, 720}},
      {"AMinWidthOfAMillionRemIsTheBound", 1024, 16, "min-width:1e6rem", {0, 0, 16384, 1}},
      {"AFontSizeOfFortyEmOfSixteen", 16, 16, "font-size:40em;width:1em", {0, 0, 640, 1}},
      {"AFontSizePastTheLargest", 16, 16, "font-size:2000em;width:1em", {0, 0, 1024, 1}},
      {"PositionedPastABoxsLength",
       16,
       16,
       "position:absolute;left:30000px;top:20000px;width:1px",
       {30000, 20000, 1, 1}},
      {"PositionedInEmPastABoxsLength",
       16,
       20,
       "position:absolute;top:2000em;width:1px",
       {0, 40000, 1, 1}},
  };
  for (const auto& c : cases) {
    expectLinkAt("<html style='font-size:" + std::to_string(c.rootFont) +
                     "px'><body style='margin:0'><div style='font-size:" + std::to_string(c.font) +
                     "px'><a href='#box' style='display:block;height:1px;" + c.style +
                     "'></a></div></body></html>",
                 c.box, c.name);
  }
}

// A box's side past the bound, in the font's units at twenty pixels to the
// em (2,000em is 40,000 pixels), moves what it holds as far as the bound:
// each of a box's left and top margins, paddings and borders.
TEST(LengthInPixelsTest, ASidePastTheBoundMovesTheBoxAsFarAsTheBound) {
  const struct {
    const char* style;
    Rect box;
  } cases[] = {
      {"margin-left:2000em", {16384, 1, 1, 1}},
      {"margin-top:2000em", {0, 16385, 1, 1}},
      {"padding-left:2000em", {16384, 1, 1, 1}},
      {"border-left:2000em solid red", {16384, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    expectLinkAt(std::string("<html><body style='margin:0'><div "
                             "style='font-size:20px;padding-top:1px'><a href='#box' "
                             "style='display:block;width:1px;height:1px;") +
                     c.style + "'></a></div></body></html>",
                 c.box, c.style);
  }
}

// A box's right side past the bound, in the font's units at twenty pixels
// to the em (2,000em is 40,000 pixels), moves what follows it on a line
// that does not wrap as far as the bound: each of its right margin,
// padding and border; its top border moves what is below as far. A
// border's width in percent is none a browser takes: the box below it
// stays where it was.
TEST(LengthInPixelsTest, WhatFollowsARightSideOrTopBorderPastTheBoundMovesAsFarAsTheBound) {
  const struct {
    const char* style;
    Rect box;
  } cases[] = {
      {"margin-right:2000em", {16385, 19, 1, 1}},
      {"margin-right:-2000em", {-16383, 19, 1, 1}},
      {"padding-right:2000em", {16385, 19, 1, 1}},
      {"border-right:2000em solid red", {16385, 19, 1, 1}},
      {"border-top:50% solid red", {1, 19, 1, 1}},
      {"border-top:100% solid red;display:block", {0, 20, 1, 1}},
      {"border-top:2000em solid red;display:block", {0, 16404, 1, 1}},
  };
  for (const auto& c : cases) {
    expectLinkAt(std::string("<html><body style='margin:0'><div "
                             "style='font-size:20px;padding-top:1px;white-space:nowrap'><span "
                             "style='display:inline-block;width:1px;height:1px;") +
                     c.style +
                     "'></span><a href='#box' "
                     "style='display:inline-block;width:1px;height:1px'></a></div></body></html>",
                 c.box, c.style);
  }
}

// The text before a box (::before) has its font size brought within the
// page's range before its lengths are resolved: an em of a font asked at a
// hundred em of twenty pixels is 1,024 pixels (the largest font), not
// 2,000, whatever the size's unit or weight; a size by name, or none (its
// parent's), is as litehtml makes it.
TEST(LengthInPixelsTest, TheTextBeforeABoxResolvesItsLengthsAtItsBoundedFont) {
  const struct {
    const char* font;
    double em;  // its em, in pixels
  } cases[] = {{"font-size:100em", 1024},
               {"font-size:10000%", 1024},
               {"font-size:100em !important", 1024},
               {"font-size:xx-large", 32},
               {"", 20}};
  for (const auto& c : cases) {
    expectLinkAt(std::string("<html><head><style>div::before{content:'';display:block;"
                             "height:1em;") +
                     c.font +
                     "}</style></head><body style='margin:0'><div style='font-size:20px'><a "
                     "href='#box' style='display:block;width:1px;height:1px'></a></div>"
                     "</body></html>",
                 {0, c.em, 1, 1}, c.font);
  }
}

// A table's cellspacing attribute is not read as style text: its spacing
// comes to litehtml in the unit written, ex here, which the pixel bound
// resolves at the table's own font. The page is laid out as a browser reads
// the attribute, its number in pixels, and a spacing past its range at the
// bound; none is less than nothing.
TEST(LengthInPixelsTest, ATablesSpacingInExIsItsNumberInPixelsWithinTheBound) {
  const struct {
    const char* cellspacing;
    Rect box;  // the cell's content
  } cases[] = {
      {"4ex", {4, 4, 1, 1}},
      {"0ex", {0, 0, 1, 1}},
      {"40000ex", {16384, 16384, 1, 1}},
  };
  for (const auto& c : cases) {
    expectLinkAt(std::string("<html style='font-size:10px'><body style='margin:0'><div "
                             "style='font-size:20px'><table cellspacing='") +
                     c.cellspacing +
                     "'><tr><td style='padding:0'><a href='#box' "
                     "style='display:block;width:1px;height:1px'></a></td></tr></table></div>"
                     "</body></html>",
                 c.box, c.cellspacing);
  }
}

// A length litehtml leaves in the font's units (a background's size) is
// resolved by the bound: in rem at the root's font (10 pixels), in em and ex
// at the box's own (20), never as bare pixels. Each row's tiles of a
// gradient are 50 pixels wide, pink at their left and blue at their right.
TEST(LengthInPixelsTest, ABackgroundSizeInTheFontsUnitsIsResolvedAtItsFonts) {
  const struct { const char* size; } cases[] = {{"5rem"}, {"2.5em"}, {"5ex"}, {"50px"}};
  const Color pink = Color::rgb(255, 0xc0, 0xc0), sky = Color::rgb(0xc0, 0xc0, 255);
  NothingArrived resources;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    HtmlDocument document(
        std::string("<html style='font-size:10px'><body style='margin:0'><div style='font-size:"
                    "20px;width:200px;height:20px;background:linear-gradient(to right,#ffc0c0,"
                    "#c0c0ff);background-size:") +
            c.size + " 100%'></div></body></html>",
        "", resources);
    document.layout({200, 20});
    auto picture = Image::draw({200, 20}, 1, [&](GraphicsContext& g) {
      g.fillRect({0, 0, 200, 20}, Color::whiteColor());
      document.draw(g, {0, 0, 200, 20});
    });
    for (const auto& [x, color] :
         {std::pair{1, pink}, {48, sky}, {51, pink}, {98, sky}, {101, pink}}) {
      const Color got = picture->pixelAt(x, 10);
      EXPECT_NEAR(got.red, color.red, 0.05) << "at " << x;
      EXPECT_NEAR(got.blue, color.blue, 0.05) << "at " << x;
    }
  }
}

// ---- Pages

struct HostileLength {
  const char* name;
  std::string body;  // between a first and a last paragraph
};

void PrintTo(const HostileLength& length, std::ostream* out) {
  *out << length.name;
}

std::string nestedIn(const std::string& start, const std::string& end, int count,
                     const std::string& inside) {
  std::string out;
  for (int i = 0; i < count; ++i) out += start;
  out += inside;
  for (int i = 0; i < count; ++i) out += end;
  return out;
}

const HostileLength kLengths[] = {
    {"FontSizeInAStyleAttribute", "<p style='font-size:100000px'>huge</p>"},
    {"FontSizeInASheet", "<style>p.h { font-size: 100000px }</style><p class='h'>huge</p>"},
    // The text before and after a box, its font size in its parent's em,
    // percent, and important.
    {"FontSizesBeforeAndAfter",
     "<style>p.b::before{content:'a';font-size:1000em}p.b::after{content:'b';"
     "font-size:100000%}p.i::before{content:'c';font-size:1000em !important}</style>"
     "<p class='b'>huge</p><p class='i'>huge</p>"},
    {"FiveNestedFontSizesOfTenEm", nestedIn("<div style='font-size:10em'>", "</div>", 5, "huge")},
    {"FontSizesInPointsPercentsAndRem",
     "<p style='font-size:100000pt'>a</p><p style='font-size:1000000%'>b</p>"
     "<p style='font-size:10000rem'>c</p><p style='font-size:1e30px'>d</p>"},
    {"AFontSizeInAListItem", "<ul><li style='font-size:100000px'>item <b>bold</b></li></ul>"},
    {"AListItemsLengths",
     "<ul><li style='margin:100000000px;padding:1e30px 100000em;border:1e9px solid'>item</li>"
     "<li style='width:100000000px;height:1e30px;text-indent:1e9px'>two</li></ul>"},
    {"LineHeights",
     "<p style='line-height:100000px'>a</p><p style='line-height:100000'>b</p>"
     "<p style='line-height:-100000px'>c</p><p style='font:100000px/100000px serif'>d</p>"},
    {"LetterAndWordSpacing",
     "<p style='letter-spacing:100000px;word-spacing:100000px'>spaced words</p>"
     "<p style='letter-spacing:-100000px;word-spacing:-1e30px'>squeezed words</p>"},
    {"WidthsAndHeights",
     "<div style='width:100000000px;height:100000000px'>a</div>"
     "<div style='min-width:1e20px;max-height:-1e20px;min-height:100000000px'>b</div>"},
    {"NestedPercentWidths", nestedIn("<div style='width:100000%'>", "</div>", 6, "wide")},
    {"Margins",
     "<div style='margin:100000000px'>a</div><div style='margin:-100000000px'>b</div>"
     "<div style='margin-left:1e30em'>c</div>"},
    {"Paddings", "<div style='padding:100000000px 1e30px'>a</div>"},
    {"Borders",
     "<div style='border:100000000px solid #336699'>a</div>"
     "<div style='border:3px solid #336699;border-radius:100000000px'>b</div>"},
    {"Positions",
     "<div style='position:absolute;left:1000000000px;top:-1000000000px'>a</div>"
     "<div style='position:relative;left:-1e30px;top:1e30px'>b</div>"
     "<div style='position:fixed;right:100000000%;bottom:100000000%'>c</div>"},
    {"TextIndentAndBackground",
     "<p style='text-indent:100000000px'>a</p>"
     "<p style='background:#336699 url(none.png) 1e30px -1e30px'>b</p>"},
    {"NotNumbers",
     "<p style='font-size:nanpx;width:-nanpx;margin:infpx;padding:-infpx'>a</p>"
     "<p style='font-size:-5px;line-height:nan'>b</p>"},
    {"FontUnitsAtTheLargestFont",
     "<div style='font-size:1024px'><p style='margin:16384em 1e9rem;padding:1e9ex;width:1e6em;"
     "position:relative;left:1e9em;top:-1e9rem;line-height:16384'>x</p></div>"},
    {"BeforeAndAfter",
     "<style>p.x::before { content: 'b'; font-size: 1024em; margin-left: 16384em;"
     " padding: 1e9em; position: relative; top: 1048576em }"
     "p.x::after { content: 'a'; font-size: 102400%; width: 16384em; line-height: 16384;"
     " top: inherit; position: relative } p.x { top: 1e9em }</style><p class='x'>pseudo</p>"},
    {"AListItemsFontAndLengthsInEm",
     "<ul style='font-size:1024em'><li style='font-size:1024em;margin-left:16384em;"
     "padding:16384rem'>item</li></ul><ol><li style='font-size:1e9ex'>one</li></ol>"},
    {"AttributesOfPicturesAndTables",
     "<img width=100000000 height=100000000>"
     "<table border=100000000 cellpadding=100000000 cellspacing=100000000 width=100000000>"
     "<tr><td width=100000000 height=100000000>cell</td></tr></table>"},
};

class HostileLengthTest : public UiTest, public ::testing::WithParamInterface<HostileLength> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen_ = std::make_shared<ViewController>();
    showWindow(screen_);
    web_ = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    screen_->view()->addSubview(web_);
  }

  std::shared_ptr<ViewController> screen_;
  std::shared_ptr<WebView> web_;
};

// The page is read, laid out and drawn (its top, and where it ends) at the
// screens' scales; its text is set within the page's font range, and the
// application's own line draws and measures as it did before.
TEST_P(HostileLengthTest, StaysWithinItsRangeAndTheApplicationDrawsAsBefore) {
  const OwnLineDrawn before = drawOwnLine();
  web_->loadHTMLString("<html><body><p>first</p>" + GetParam().body + "<p>last</p></body></html>");
  ASSERT_TRUE(testsupport::waitFor([&] { return !web_->isLoading(); }));
  const HtmlDocument* page = web_->document();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->textContent().find("last"), std::string::npos);
  const Size size = page->size();
  EXPECT_GT(size.height, 0);
  // Each of the few elements within the page's lengths (a percent of one
  // within them), the page shown within its extent.
  EXPECT_LE(size.height, kMaxPageExtent) << size.width << " x " << size.height;
  EXPECT_LE(size.width, kMaxPageExtent) << size.width << " x " << size.height;

  // Screenfuls from the top of the page to its end (every one, or twenty
  // spread over it), at the scales screens draw at.
  LargestDrawnText drawn;
  const Size content = web_->scrollView()->contentSize();
  const double screen = web_->bounds().height();
  const double step = std::max(screen, (content.height - screen) / 19);
  for (const double scale : {1.0, 3.0}) {
    for (double top = 0;; top += step) {
      web_->scrollView()->setContentOffset(
          {0, std::min(top, std::max(0.0, content.height - screen))});
      render::snapshot(*web_, scale);
      if (top >= content.height - screen) break;
    }
  }
  EXPECT_NE(drawn.texts.find("first"), std::string::npos) << "the page draws its text";
  EXPECT_LE(drawn.largest, kMaxPageFontSize * 3 + 1);
  EXPECT_GE(page->largestFontSize(), 16);
  EXPECT_LE(page->largestFontSize(), kMaxPageFontSize) << "a page's text is set within its range";

  EXPECT_EQ(drawOwnLine(), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileLengthTest, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::ui
