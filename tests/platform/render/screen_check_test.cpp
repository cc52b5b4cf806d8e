#include "platform/render/screen_check.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/ui/date_picker.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "screen_check_fixture.h"

namespace platform::ui::checktest {
namespace {

using render::AllowedFinding;
using render::ScreenFault;
using render::ScreenFinding;

TEST_F(ScreenCheckTest, APlainReadableScreenHasNoFindings) {
  page->view()->addSubview(label("客户管理", {20, 100, 200, 24}));
  auto button = std::make_shared<Button>(Rect{20, 140, 120, 40});
  button->setTitle("确 认");
  button->setTitleColor(Color::whiteColor());
  button->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
  page->view()->addSubview(button);
  const auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
}

// Text in colours too close to what lies behind it, measured on the drawn
// pixels: white on white, orange on orange, a white placeholder on a white
// field; the same texts in colours that stand out pass.
TEST_F(ScreenCheckTest, TextsThatDoNotStandOutFromWhatLiesBehindThem) {
  struct Case {
    const char* name;
    Color text, behind;
    bool low;
  };
  const Case cases[] = {
      {"white on white", Color::whiteColor(), Color::whiteColor(), true},
      {"orange on orange", Color::rgb(0xf3, 0x7c, 0x12), Color::rgb(0xf5, 0x8a, 0x2a), true},
      {"white on light grey", Color::whiteColor(), Color::withWhite(0.85), true},
      {"white on deep orange", Color::whiteColor(), Color::rgb(0xc8, 0x5a, 0x08), false},
      {"dark grey on white", Color::withWhite(0.33), Color::whiteColor(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto card = std::make_shared<View>(Rect{20, 100, 280, 60});
    card->setBackgroundColor(c.behind);
    card->addSubview(label("苇澜人寿", {10, 10, 200, 30}, c.text));
    page->view()->addSubview(card);
    const auto findings = check();
    EXPECT_EQ(count(findings, ScreenFault::LowContrast), c.low ? 1 : 0) << all(findings);
    card->removeFromSuperview();
  }

  auto field = std::make_shared<TextField>(Rect{20, 200, 280, 44});
  field->setBackgroundColor(Color::whiteColor());
  field->setPlaceholder("用户名");
  field->setPlaceholderColor(Color::whiteColor());
  page->view()->addSubview(field);
  auto findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::LowContrast);
  EXPECT_EQ(findings[0].view, "\"用户名\"");
  EXPECT_EQ(findings[0].screen, "Page");
  field->setBackgroundColor(Color::withWhite(0.2));
  EXPECT_TRUE(check().empty());
  field->removeFromSuperview();

  // A disabled field (a value the form fills in) reads as an enabled one.
  auto fixed = std::make_shared<TextField>(Rect{20, 200, 280, 44});
  fixed->setBackgroundColor(Color::whiteColor());
  fixed->setText("王芳");
  fixed->setTextColor(Color::rgb(0xa0, 0x4a, 0x00));
  fixed->setEnabled(false);
  page->view()->addSubview(fixed);
  findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
}

// Cut short: a single line wider than its label, more lines than allowed,
// a label that sticks out of a clipping card or off the screen. A label
// that shrinks its font to fit is not cut.
TEST_F(ScreenCheckTest, TextsCutShortByTheirFrameOrAnAncestor) {
  const std::string number = "8861002026000012345";
  auto row = label(number, {20, 100, measureText(number, Font::systemFont(15)).width * 0.7, 24});
  page->view()->addSubview(row);
  auto findings = check();
  ASSERT_EQ(count(findings, ScreenFault::TextCut), 1) << all(findings);
  EXPECT_NE(findings[0].detail.find("needs"), std::string::npos);
  row->setAdjustsFontSizeToFitWidth(true);
  findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
  row->removeFromSuperview();

  auto lines = label("回访结果以客户最终确认为准,如有疑问请联系您的服务人员。", {20, 100, 120, 40});
  lines->setNumberOfLines(2);
  lines->setLineBreakMode(LineBreakMode::WordWrap);
  page->view()->addSubview(lines);
  findings = check();
  EXPECT_EQ(count(findings, ScreenFault::TextCut), 1) << all(findings);
  lines->removeFromSuperview();

  auto card = std::make_shared<View>(Rect{20, 100, 100, 30});
  card->setClipsToBounds(true);
  card->addSubview(label("历史缴费明细", {40, 0, 120, 30}));
  page->view()->addSubview(card);
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::TextCut);
  EXPECT_NE(findings[0].detail.find("bounds of"), std::string::npos) << findings[0].detail;
  card->removeFromSuperview();

  // A heading whose glyphs lie just past a scroll view's edge, within its
  // content: scrolled away, not cut and not faint.
  auto scroll = std::make_shared<ScrollView>(Rect{0, 100, 320, 200});
  scroll->setContentSize({320, 400});
  scroll->setBackgroundColor(Color::withWhite(0.3));
  auto heading = label("投保方案", {20, 195, 200, 37});
  heading->setBackgroundColor(Color::whiteColor());
  scroll->addSubview(heading);
  page->view()->addSubview(scroll);
  findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
  scroll->removeFromSuperview();

  const double h = Screen::main().bounds().height();
  page->view()->addSubview(label("温馨提示:回访结果", {20, h - 10, 200, 30}));
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_NE(findings[0].detail.find("screen's edge"), std::string::npos) << findings[0].detail;
}

// A wheel's rows, as its picker draws them: at any height the wheel draws
// only whole rows, as many above the band as below, and the check finds
// none cut; a wheel whose foot lies past the screen's bottom, or in a card
// shorter than it, has a row cut by that edge.
TEST_F(ScreenCheckTest, AWheelsRowsCutByTheScreensEdgeOrAnAncestor) {
  for (const double height : {216.0, 180.0, 120.0, 100.0}) {
    SCOPED_TRACE(height);
    auto picker = std::make_shared<DatePicker>(Rect{35, 100, 250, height});
    picker->setDate(1750000000);
    page->view()->addSubview(picker);
    Application::shared().layoutIfNeeded();
    int above = 0, below = 0;
    for (const auto& row : picker->pickerView()->shownRows()) {
      EXPECT_TRUE(picker->pickerView()->bounds().contains(row.frame)) << row.title;
      above = std::max(above, -row.offset);
      below = std::max(below, row.offset);
    }
    EXPECT_EQ(above, below);
    EXPECT_GE(below, 1) << "no neighbour shown";
    auto findings = check();
    EXPECT_EQ(count(findings, ScreenFault::TextCut), 0) << all(findings);
    picker->removeFromSuperview();
  }

  const double h = Screen::main().bounds().height();
  auto low = std::make_shared<DatePicker>(Rect{35, h - 150, 250, 180});
  low->setDate(1750000000);
  page->view()->addSubview(low);
  auto findings = check();
  ASSERT_EQ(count(findings, ScreenFault::TextCut), 1) << all(findings);
  EXPECT_NE(findings[0].detail.find("screen's edge"), std::string::npos) << findings[0].detail;
  low->removeFromSuperview();

  auto card = std::make_shared<View>(Rect{35, 100, 250, 120});
  card->setClipsToBounds(true);
  auto tall = std::make_shared<DatePicker>(Rect{0, 0, 250, 180});
  tall->setDate(1750000000);
  card->addSubview(tall);
  page->view()->addSubview(card);
  findings = check();
  ASSERT_EQ(count(findings, ScreenFault::TextCut), 1) << all(findings);
  EXPECT_NE(findings[0].detail.find("bounds of"), std::string::npos) << findings[0].detail;
}

// A bar drawn over part of a text, and two texts printed over each other.
TEST_F(ScreenCheckTest, TextsCoveredByAViewOrPrintedOverEachOther) {
  page->view()->addSubview(label("历史缴费明细", {20, 100, 200, 24}));
  auto marker = std::make_shared<View>(Rect{20, 98, 6, 28});
  marker->setBackgroundColor(Color::rgb(0xf3, 0x7c, 0x12));
  page->view()->addSubview(marker);
  auto findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::TextCovered);
  marker->setFrame({8, 98, 6, 28});
  EXPECT_TRUE(check().empty());

  page->view()->addSubview(label("保额/份数", {20, 200, 200, 24}));
  page->view()->addSubview(label("总保费 ￥0", {40, 204, 200, 24}));
  findings = check();
  ASSERT_EQ(count(findings, ScreenFault::TextOverlap), 1) << all(findings);
  for (const auto& f : findings)
    if (f.fault == ScreenFault::TextOverlap) {
      EXPECT_NE((f.view + f.detail).find("总保费"), std::string::npos) << f.detail;
    }
}

// A button under another view takes no touches where it shows; under a
// dimming layer over the whole screen it is meant to be out of reach, but a
// clear layer left over the whole screen takes its touches unseen.
TEST_F(ScreenCheckTest, ControlsThatAnotherViewLiesOver) {
  page->view()->addSubview(label("缴费记录", {20, 300, 200, 24}));
  auto button = std::make_shared<Button>(Rect{20, 100, 100, 40});
  button->setTitle("全部记录");
  button->setTitleColor(Color::blackColor());
  button->setOutletName("allRecords");
  page->view()->addSubview(button);
  auto bar = std::make_shared<View>(Rect{0, 90, 320, 60});
  bar->setBackgroundColor(Color::withWhite(0.5, 0.1));
  page->view()->addSubview(bar);
  auto findings = check();
  ASSERT_EQ(count(findings, ScreenFault::ControlHidden), 1) << all(findings);
  EXPECT_EQ(findings[0].view, "allRecords");
  bar->setUserInteractionEnabled(false);  // a picture over it lets touches through
  EXPECT_TRUE(check().empty()) << all(check());
  bar->setUserInteractionEnabled(true);
  // A hidden control (a tick box shown only in an edit mode) is not on the
  // screen, whatever lies over it.
  button->setHidden(true);
  EXPECT_TRUE(check().empty()) << all(check());
  button->setHidden(false);
  bar->setFrame(Screen::main().bounds());
  findings = check();
  ASSERT_EQ(count(findings, ScreenFault::ControlHidden), 1) << all(findings);
  EXPECT_NE(findings[0].detail.find("a clear view lying over the whole screen"), std::string::npos)
      << findings[0].detail;
  bar->setBackgroundColor(Color::blackColor().withAlpha(0.4));
  EXPECT_TRUE(check().empty()) << all(check());
}

// Bar items take touches over 44 x 44 points; one whose neighbour takes
// part of that area is reported with how far it reaches.
TEST_F(ScreenCheckTest, BarItemsThatTakeTouchesOverLessThan44Points) {
  page->view()->addSubview(label("缴费记录", {20, 300, 200, 24}));
  auto back = std::make_shared<Button>(Rect{0, 0, 12, 20});
  page->navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(back));
  driver.settle();
  auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);

  auto neighbour = std::make_shared<View>(Rect{24, 0, 40, 44});
  nav->navigationBar()->addSubview(neighbour);
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::SmallTouchArea);
  EXPECT_EQ(findings[0].subject, back);
}

// An allowance names the screen, the view and the fault; it leaves out that
// finding only.
TEST_F(ScreenCheckTest, AllowedFindingsAreLeftOut) {
  auto l = label("8861002026000012345", {20, 100, 60, 24});
  l->setOutletName("policyNumber");
  page->view()->addSubview(l);
  page->view()->addSubview(label("白字", {20, 140, 60, 24}, Color::whiteColor()));
  const std::string screen = "Page";
  const std::array<AllowedFinding, 1> allowed = {
      {{screen, "policyNumber", ScreenFault::TextCut, "the number ends in an ellipsis"}}};
  EXPECT_EQ(check().size(), 2u);
  const auto findings = check(allowed);
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::LowContrast);
}

// Text drawn smaller than 9 points does not read: set so, or shrunk so to
// fit its frame.
TEST_F(ScreenCheckTest, TextsDrawnSmallerThanNinePoints) {
  const std::string number = "8861002026000012345";
  const double needed = measureText(number, Font::systemFont(15)).width;
  struct Case {
    const char* name;
    double size, width;
    bool small;
  };
  const Case cases[] = {
      {"set at 8 points", 8, 300, true},
      {"set at 9 points", 9, 300, false},
      {"shrunk to half of 15 points to fit", 15, needed * 0.5, true},
      {"shrunk to 12 points to fit", 15, needed * 0.8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto value = label(number, {10, 100, c.width, 30}, Color::blackColor(), c.size);
    value->setAdjustsFontSizeToFitWidth(true);
    page->view()->addSubview(value);
    const auto findings = check();
    EXPECT_EQ(count(findings, ScreenFault::SmallText), c.small ? 1 : 0) << all(findings);
    EXPECT_EQ(findings.size(), c.small ? 1u : 0u) << all(findings);
    value->removeFromSuperview();
  }
}

// A divider drawn through a text, in front of it or behind it (between its
// wrapped lines too), crosses it; one along its foot does not.
TEST_F(ScreenCheckTest, LinesRunningThroughTexts) {
  struct Case {
    const char* name;
    Rect line;
    bool inFront;
    int lines;
    bool crosses;
  };
  const Case cases[] = {
      {"behind, through its middle", {0, 111, 320, 1}, false, 1, true},
      {"in front, through its middle", {0, 111, 320, 1}, true, 1, true},
      {"behind, between its two lines", {0, 120, 320, 1}, false, 2, true},
      {"down through it, behind", {60, 80, 1, 60}, false, 1, true},
      {"along its foot", {0, 126, 320, 1}, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text =
        label(c.lines == 1 ? "失败原因:账户余额不足" : "失败原因:账户余额不足,请更换账户后重新支付",
              {10, 100, c.lines == 1 ? 300.0 : 170.0, c.lines == 1 ? 24.0 : 40.0});
    text->setNumberOfLines(c.lines);
    auto divider = box(c.line, Color::rgb(0xcc, 0xcc, 0xcc));
    page->view()->addSubview(c.inFront ? text : divider);
    page->view()->addSubview(c.inFront ? divider : text);
    const auto findings = check();
    EXPECT_EQ(count(findings, ScreenFault::LineThroughText), c.crosses ? 1 : 0) << all(findings);
    EXPECT_EQ(findings.size(), c.crosses ? 1u : 0u) << all(findings);
    text->removeFromSuperview();
    divider->removeFromSuperview();
  }
}

// A list of records whose footer, placed by a pitch of its own, lands in
// the last row: its text is printed across that row, clear of the row's
// own glyphs.
class Records : public TableViewDataSource, public TableViewDelegate {
 public:
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("record");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "record");
      auto when = std::make_shared<Label>(Rect{10, 30, 100, 20});
      when->setFont(Font::systemFont(12));
      when->setTag(1);
      cell->contentView()->addSubview(when);
    }
    std::static_pointer_cast<Label>(cell->contentView()->viewWithTag(1))
        ->setText("2015-03-0" + std::to_string(path.row + 1));
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override {
    return 60;
  }
};

TEST_F(ScreenCheckTest, AListFooterPrintedAcrossARow) {
  auto records = std::make_shared<Records>();
  auto table = std::make_shared<TableView>(Rect{0, 64, 320, 400}, TableViewStyle::Plain);
  table->setDataSource(records);
  table->setDelegate(records);
  page->view()->addSubview(table);
  table->reloadData();
  auto footer = label("没有更多内容了...", {0, 3 * 50 + 10, 320, 20}, Color::blackColor(), 12);
  footer->setTextAlignment(TextAlignment::Center);
  table->addSubview(footer);
  auto findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::TextOverlap);
  EXPECT_EQ(findings[0].subject, footer);
  EXPECT_NE(findings[0].detail.find("across a row"), std::string::npos) << findings[0].detail;
  footer->setFrame({0, 3 * 60 + 10, 320, 20});
  findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
}

// A colour of the palette is allowed below 3:1 only on the grounds the
// design puts it on, and only that colour: a grey a few steps lighter is
// another colour, held to 3:1. Anywhere else the 3:1 floor holds, and below
// its own floor it is reported on its grounds too.
TEST_F(ScreenCheckTest, APaletteColourIsAllowedOnlyOnItsGrounds) {
  const Color grey = Color::rgb(0x9a, 0x9f, 0x92);
  const std::array<Color, 1> onWhite = {Color::whiteColor()};
  const std::array<render::AllowedColour, 1> colours = {
      {{grey, onWhite, 1.8, "grey captions on white"}}};
  const render::ScreenAllowances allowances{{}, colours};
  struct Case {
    const char* name;
    Color text;
    Color ground;
    bool reported;
  };
  const Case cases[] = {
      {"on white, as the design puts it", grey, Color::whiteColor(), false},
      {"on the screen's grey, where it was never meant", grey, Color::rgb(0xf2, 0xf2, 0xf2), true},
      {"on a darker grey, below its floor", grey, Color::rgb(0xb0, 0xb0, 0xb0), true},
      {"a grey 5 steps lighter, on white", Color::rgb(0x9f, 0xa4, 0x97), Color::whiteColor(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto card = box({20, 100, 280, 60}, c.ground);
    card->addSubview(label("投保日期", {10, 10, 200, 30}, c.text));
    page->view()->addSubview(card);
    Application::shared().layoutIfNeeded();
    const auto findings = render::checkScreen(allowances);
    EXPECT_EQ(count(findings, ScreenFault::LowContrast), c.reported ? 1 : 0) << all(findings);
    const auto every = render::checkScreenFully(allowances);
    ASSERT_EQ(every.size(), 1u) << all(every);
    EXPECT_EQ(every[0].colourAllowedBy != nullptr, !c.reported);
    card->removeFromSuperview();
  }
}

}  // namespace
}  // namespace platform::ui::checktest
