#include "platform/render/screen_check.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

using render::AllowedFinding;
using render::ScreenFault;
using render::ScreenFinding;

class Page : public ViewController {};

// One screen on a navigation stack, white, with what a case puts on it.
class ScreenCheckTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    page = std::make_shared<Page>();
    page->setTitle("页面");
    nav = std::make_shared<NavigationController>(page);
    showWindow(nav);
    page->view()->setBackgroundColor(Color::whiteColor());
    driver.settle();
  }
  std::shared_ptr<Label> label(const std::string& text, const Rect& frame,
                               Color colour = Color::blackColor()) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(15));
    l->setTextColor(colour);
    return l;
  }
  std::vector<ScreenFinding> check(std::span<const AllowedFinding> allowed = {}) {
    Application::shared().layoutIfNeeded();
    return render::checkScreen(allowed);
  }
  static std::string all(const std::vector<ScreenFinding>& findings) {
    std::string out;
    for (const auto& f : findings) out += render::describe(f) + "\n";
    return out;
  }
  static int count(const std::vector<ScreenFinding>& findings, ScreenFault fault) {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(),
                      [&](const ScreenFinding& f) { return f.fault == fault; }));
  }

  std::shared_ptr<Page> page;
  std::shared_ptr<NavigationController> nav;
};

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

// A button under another view takes no touches where it shows; over a
// full-screen dimming layer it is meant to be out of reach.
TEST_F(ScreenCheckTest, ControlsThatAnotherViewLiesOver) {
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
  EXPECT_TRUE(check().empty()) << all(check());
}

// Bar items take touches over 44 x 44 points; one whose neighbour takes
// part of that area is reported with how far it reaches.
TEST_F(ScreenCheckTest, BarItemsThatTakeTouchesOverLessThan44Points) {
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

}  // namespace
}  // namespace platform::ui
