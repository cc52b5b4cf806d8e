// The policy detail of the customer book's policies against agentsim, the
// geometry of its groups, and the policy row in both of its forms.
#include "kit/date_util.h"
#include "kit/net_activity.h"
#include "kit/policy_list_item_cell.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "policy/policy_detail_vo_view_controller.h"
#include "policy/policy_fixture.h"
#include "policy/policy_unit_view.h"
#include "support/failed_answers.h"

namespace policytest {
namespace {

using nlohmann::json;
using platform::ui::Label;

// Checks how a policy's groups and its list row are laid out, and how the detail screen treats
// good, empty, refused and failed answers. The geometry and plain row tests build views directly
// and read frames, pixels and label texts. The screen tests push a screen against the simulated
// server, wait for its answer, and then read both the request body and what is shown. Expected
// label counts rest on this helper looking at direct children alone, in subview order; nested
// labels are left out.
std::vector<std::shared_ptr<Label>> labelsOf(const platform::ui::View& view) {
  std::vector<std::shared_ptr<Label>> out;
  for (const auto& v : view.subviews())
    if (auto l = std::dynamic_pointer_cast<Label>(v)) out.push_back(l);
  return out;
}

// Sets both keys even when the name is empty. A case that needs the name missing altogether has to
// write its object out by hand.
json row(const char* name, const char* value) {
  return {{"rowName", name}, {"rowValue", value}};
}

// The rows overlap on purpose of the layout: each label is 45 high but the step is 25. With a 42
// point title bar, three rows start at 42, 67 and 92, and the height is 92 + 45 = 137. Without a
// title they start at 0 and 25, which gives 25 + 45 = 70.
TEST(PolicyUnitGeometry, RowsEveryTwentyFivePointsUnderTheTitleBar) {
  struct Case {
    const char* what;
    json group;
    // Holds one entry for each row that gets a value label, from top to bottom. A row without a
    // name has no entry here, though it may still use up its step.
    std::vector<double> valueTops;
    double viewHeigh;
  };
  // An unnamed row between named ones leaves a gap: nothing stands at 67, and the third row stays
  // at 92. An unnamed row at the end adds no height, so one named row before it gives 0 + 45 = 45,
  // not 70.
  const std::vector<Case> cases = {
      {"titled, three rows",
       {{"groupTitle", "保单信息"}, {"rows", {row("a", "1"), row("b", "2"), row("c", "3")}}},
       {42, 67, 92},
       137},
      {"no title: rows from the top", {{"rows", {row("a", "1"), row("b", "2")}}}, {0, 25}, 70},
      {"second row without a name keeps its step",
       {{"groupTitle", "险种信息"},
        {"rows", {row("a", "1"), {{"rowValue", "主险"}}, row("c", "3")}}},
       {42, 92},
       137},
      {"an empty name counts as none", {{"rows", {row("a", "1"), row("", "x")}}}, {0}, 45},
      {"a title and no rows", {{"groupTitle", "受益人信息"}, {"rows", json::array()}}, {}, 0},
      {"only unnamed rows", {{"groupTitle", "t"}, {"rows", {{{"rowValue", "v"}}}}}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto unit = PolicyUnitView::initDrawUnitView(c.group, std::nullopt, std::nullopt);
    std::vector<double> tops;
    // Value labels are told from the others by their x of 125. If the column moves, this number
    // has to move with it, or no tops are collected and the cases with rows fail.
    for (const auto& label : labelsOf(*unit))
      if (label->frame().x() == 125) {
        tops.push_back(label->frame().y());
        EXPECT_EQ(label->frame().height(), 45);
      }
    // Comparing whole vectors checks count and order as well as position, so a label drawn for an
    // unnamed row fails the case too.
    EXPECT_EQ(tops, c.valueTops);
    // The detail screen stacks its groups by this height. A group with no named row must report 0,
    // even when it has a title, so that it takes no room.
    EXPECT_EQ(unit->viewHeigh(), c.viewHeigh);
  }
}

TEST(PolicyUnitGeometry, TheTitleBarIsATwiceWideBitmapWithARuleShownAtHalfSize) {
  auto bar = std::dynamic_pointer_cast<platform::ui::ImageView>(
      PolicyUnitView::drawTitleView("保单信息", "8861001", "有效"));
  // Fatal, because the lines below dereference the bar; the image gets the same check before its
  // pixels are read.
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->frame(), (platform::ui::Rect{0, 0, 320, 42}));
  auto image = bar->image();
  ASSERT_TRUE(image);
  // Two pixels for each point: 320 by 42 points make 640 by 84 pixels. The pixel positions below
  // therefore count in the doubled scale.
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 84);
  const auto fill = image->pixelAt(10, 40);
  // 0xfa is 250, and 250 / 255 is about 0.98. The tolerance of 0.01 allows roughly two and a half
  // steps of 255 for rounding.
  EXPECT_NEAR(fill.red, 0xfa / 255.0, 0.01);
  // The 1-pixel rule drawn along y 83 covers half of rows 82 and 83.
  const auto rule = image->pixelAt(10, 83);
  // Half cover blends the rule with the fill, so the test asks for a clearly darker pixel and not
  // for an exact colour.
  EXPECT_LT(rule.red, fill.red - 0.1);
  // Row 81 is the first one above the rule's reach. It must still have the fill colour, or the
  // rule is thicker than meant.
  EXPECT_NEAR(image->pixelAt(10, 81).red, fill.red, 0.01);
  std::vector<std::string> texts;
  for (const auto& l : labelsOf(*bar)) texts.push_back(l->text());
  // The texts are labels laid over the image and not part of the bitmap, so they can be read back
  // here in the order title, code, state.
  EXPECT_EQ(texts, (std::vector<std::string>{"保单信息", "8861001", "有效"}));
  // No title means no bar, even when a code and a state are given, and an empty title counts as a
  // missing one. This agrees with the untitled group above, whose rows start at 0.
  EXPECT_EQ(PolicyUnitView::drawTitleView("", "x", "y"), nullptr);
  EXPECT_EQ(PolicyUnitView::drawTitleView(std::nullopt, "x", "y"), nullptr);
}

TEST(PolicyListRow, DatesStateColoursAndAReusedRowKeepsOneSetOfLabels) {
  PolicyListItemCell cell;
  cell.setFrame({0, 0, 320, 120});
  cell.adaptationControls(120);
  const auto first = cell.statelabel();
  // The second call stands for a row being reused. It has to keep the labels of the first call;
  // new ones would pile up on the cell at each reuse.
  cell.adaptationControls(120);
  EXPECT_EQ(cell.statelabel(), first);
  EXPECT_EQ(labelsOf(cell).size(), 5u) << "one set of labels on the cell itself";
  EXPECT_EQ(cell.productNamelabel()->frame(), (platform::ui::Rect{10, 50, 285, 50}));
  EXPECT_EQ(cell.validateDatelabel()->frame().y(), 95);
  EXPECT_EQ(cell.endDatelabel()->frame(), (platform::ui::Rect{140, 95, 150, 20}));
  EXPECT_EQ(cell.policyCodelabel()->frame(), (platform::ui::Rect{50, 0, 240, 50}));

  // The missing state is a case of its own beside the empty string, since the field is optional.
  struct Case {
    std::optional<std::string> state;
    platform::ui::Color colour;
  };
  // States 1 and 2 share one colour, and the other values tried share the second. As one cell goes
  // through the cases in order, the step from 2 to 3 also proves that an update puts the colour
  // back.
  const std::vector<Case> cases = {{"1", platform::ui::Color::rgb(212, 109, 25)},
                                   {"2", platform::ui::Color::rgb(212, 109, 25)},
                                   {"3", platform::ui::Color::rgb(40, 42, 35)},
                                   {"", platform::ui::Color::rgb(40, 42, 35)},
                                   {std::nullopt, platform::ui::Color::rgb(40, 42, 35)}};
  for (const auto& c : cases) {
    PolicyListItemVO vo;
    vo.state = c.state;
    vo.stateDesc = "有效";
    vo.policyCode = "886100012";
    vo.productName = "安康终身重大疾病保险";
    // Only the start date is set. The end date stays missing, which the checks after the loop rely
    // on.
    vo.validateDate = "1420041600000";
    cell.updatePolicyItemVo(vo);
    EXPECT_EQ(cell.statelabel()->textColor(), c.colour) << c.state.value_or("<nil>");
  }
  EXPECT_EQ(cell.policyCodelabel()->text(), "保单号:886100012");
  EXPECT_EQ(cell.validateDatelabel()->text(),
            "生效日期:" + DateUtil::GetYYYYMMDDFromString("1420041600000"));
  // A missing end date reads as 0 milliseconds: 1 January 1970 (UTC) in the
  // device's zone.
  EXPECT_EQ(cell.endDatelabel()->text(), "终止日期:" + DateUtil::GetYYYYMMDDFromString("0"));
  // Midnight UTC on 1 January 1970 is still 31 December 1969 in zones west of it, so only the
  // leading 19 holds in every zone.
  EXPECT_TRUE(cell.endDatelabel()->text().starts_with("终止日期:19"));
  // The label is the prefix plus the formatted date, so the closing blank comes from the date
  // helper and is part of what it returns.
  EXPECT_TRUE(cell.validateDatelabel()->text().ends_with(" "));
  keepView(cell, "policy-row-in-code.png");

  // The interface file's cell has the five labels as outlets.
  auto loaded = PolicyListItemCell::fromInterfaceFile();
  // An outlet name shows that the label was bound from the interface file and not created by code.
  for (const auto& label :
       {loaded->statelabel(), loaded->policyCodelabel(), loaded->productNamelabel(),
        loaded->validateDatelabel(), loaded->endDatelabel()})
    ASSERT_TRUE(label && !label->outletName().empty());
  PolicyListItemVO vo;
  vo.state = "1";
  vo.stateDesc = "有效";
  vo.policyCode = "886100012";
  vo.productName = "安康终身重大疾病保险";
  loaded->updatePolicyItemVo(vo);
  keepView(*loaded, "policy-row-from-interface-file.png");
}

// The row as the customer's policy list shows it, read by the screen check:
// a long state and a product name of three lines read whole, clear of the
// number and the dates; a reused row shows the next policy as a new one.
class PolicyListRowShown : public PolicyScreenTest {};

// One cell serves all three cases. The longest texts come first, so anything the row keeps from
// them would show up in the shorter cases that follow.
TEST_F(PolicyListRowShown, ALongStateAndAThreeLineNameReadWhole) {
  auto screen = push(std::make_shared<platform::ui::ViewController>());
  auto cell = std::make_shared<PolicyListItemCell>();
  cell->setFrame({0, 100, 320, PolicyListItemCell::kRowHeight});
  screen->view()->addSubview(cell);
  struct Case {
    const char* state;
    const char* product;
  };
  const Case cases[] = {
      {"未知状态",
       "安康终身重大疾病保险（2026版）附加豁免保费重大疾病保险及附加住院医疗保险、附加意外伤害"
       "医疗保险"},
      {"有效", "安康终身重大疾病保险"},
      {"退保终止", "安康终身重大疾病保险（2026版）附加豁免保费重大疾病保险"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    cell->adaptationControls(PolicyListItemCell::kRowHeight);
    PolicyListItemVO vo;
    // This state is neither 1 nor 2; the words shown come from the description alone.
    vo.state = "9";
    vo.stateDesc = c.state;
    vo.policyCode = "8861002026000012345";
    vo.productName = c.product;
    vo.validateDate = "1420041600000";
    vo.endDate = "1735660800000";
    cell->updatePolicyItemVo(vo);
    // Layout has to come to rest before the screen is read, or the check would measure frames that
    // are still changing.
    driver.settle();
    const auto findings = platform::render::checkScreen();
    // The findings are joined into one text so that a failure names each of them and not just
    // their number.
    std::string found;
    for (const auto& f : findings) found += platform::render::describe(f) + "\n";
    EXPECT_TRUE(findings.empty()) << found;
    EXPECT_TRUE(driver.isShowingText(c.state));
    EXPECT_LE(cell->statelabel()->frame().maxX(), cell->policyCodelabel()->frame().x());
    // Every line of the name lies in its room, above "生效日期".
    const auto name = cell->productNamelabel();
    // Asks how tall the whole name would be at the label's width with practically no height limit.
    // If that is more than the label's own height, lines are cut off.
    EXPECT_LE(name->sizeThatFits({name->frame().width(), 1e6}).height, name->frame().height());
  }
}

class PolicyDetail : public PolicyScreenTest {
 protected:
  // Code and source are separate arguments so that a test can pair a code with the wrong source.
  // Everything is set before the push, and the screen is returned only after its requests have
  // been answered.
  std::shared_ptr<PolicyDetailVOViewController> open(const std::string& code,
                                                     const std::string& source) {
    auto vo = std::make_shared<PolicyListItemVO>();
    vo->policyCode = code;
    vo->stateDesc = "有效";
    vo->sourceId = source;
    auto screen = std::make_shared<PolicyDetailVOViewController>();
    screen->setPolicyCode(code);
    screen->setParamVO(vo);
    push(screen);
    answer();
    return screen;
  }
  // agentsim's first payment policy of agent01 comes from source "10000",
  // the second from "10001".
  static constexpr const char* kSource10000 = "88610020260000";
  static constexpr const char* kSource10001 = "88610020260131";
};

// The source picks the service code: 10000 asks 5049 and 10001 asks 5050, each with the policy
// code as the whole body apart from the credentials.
TEST_F(PolicyDetail, EachSourceAsksItsOwnCodeAndStacksTheGroups) {
  auto screen = open(kSource10000, "10000");
  EXPECT_EQ(screen->title(), "保单详情");
  EXPECT_EQ(lastBody("5049"), (json{{"policyCode", kSource10000}}));
  auto groups = screen->scrObj()->subviews();
  std::vector<std::shared_ptr<PolicyUnitView>> units;
  // The scroll view may hold other subviews, so only the group views are counted and measured.
  for (const auto& v : groups)
    if (auto u = std::dynamic_pointer_cast<PolicyUnitView>(v)) units.push_back(u);
  ASSERT_EQ(units.size(), 3u);
  double y = 0;
  // Each group must start exactly where the heights before it end, which catches both gaps and
  // overlaps without fixed numbers.
  for (const auto& unit : units) {
    EXPECT_EQ(unit->frame().y(), y);
    y += unit->viewHeigh();
  }
  // The content runs 100 points past the last group.
  EXPECT_EQ(screen->scrObj()->contentSize().height, y + 100);
  // Only the first group's title bar names the policy and its state.
  auto texts = [](const PolicyUnitView& unit) {
    std::vector<std::string> out;
    for (const auto& v : unit.subviews())
      if (auto bar = std::dynamic_pointer_cast<platform::ui::ImageView>(v))
        for (const auto& l : labelsOf(*bar)) out.push_back(l->text());
    return out;
  };
  EXPECT_EQ(texts(*units[0]), (std::vector<std::string>{"保单信息", kSource10000, "有效"}));
  EXPECT_EQ(texts(*units[1]), (std::vector<std::string>{"险种信息"}));
  keepScreen("policy-detail.png");

  // This screen is pushed on top of the first. The request check stays clear because the two
  // sources use different service codes.
  auto second = open(kSource10001, "10001");
  EXPECT_EQ(lastBody("5050"), (json{{"policyCode", kSource10001}}));
  EXPECT_FALSE(second->scrObj()->isHidden());
}

// Two ways to have no groups are kept apart here: a refusal is a failed answer with a reason,
// while an unknown source sends no request and so has no failure to report.
TEST_F(PolicyDetail, ARefusalOrAnotherSourceShowsNoGroups) {
  // The code of the other source refuses: the no-data picture, under the
  // failure state that says the server's words.
  auto refused = open(kSource10000, "10001");
  EXPECT_TRUE(refused->scrObj()->isHidden());
  EXPECT_FALSE(refused->noDataView()->isHidden());
  ASSERT_TRUE(kit::failureState(*refused).view());
  EXPECT_TRUE(kit::failureState(*refused).view()->isVisibleOnScreen());
  // Takes the refused screen away first, so that its no-data picture and failure state are not on
  // show for the second half.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  // Another source: nothing is asked, and the page says there is nothing.
  const auto before = receivedCodes().size();
  auto other = open(kSource10000, "10002");
  // Counts requests of every service code, so asking under some other code would be noticed as
  // well.
  EXPECT_EQ(receivedCodes().size(), before);
  EXPECT_TRUE(other->noDataView()->isVisibleOnScreen()) << "a blank page with no word";
  EXPECT_FALSE(other->failedAnswer());
  EXPECT_FALSE(session().netTip() && session().netTip()->isShowing());
}

// An answer that holds no group, or a policy of a source no code serves,
// shows the no-data picture ("暂无数据"), never a blank page.
TEST_F(PolicyDetail, NothingToShowSaysSo) {
  struct Case {
    const char* name;
    const char* source;
    bool emptyAnswer;
  };
  for (const Case& c : {Case{"an answer with no group", "10000", true},
                        Case{"a source no code serves", "10002", false}}) {
    SCOPED_TRACE(c.name);
    if (c.emptyAnswer) {
      // The answer reports success but carries no groups. The fault holds for one answer, so the
      // next case is not touched by it.
      ASSERT_TRUE(sim().setFault({{"serviceCode", "5049"},
                                  {"fault", "answer"},
                                  {"answer", {{"code", "200"}, {"message", "成功"}}},
                                  {"times", 1}}));
    }
    auto screen = open(kSource10000, c.source);
    EXPECT_TRUE(screen->noDataView()->isVisibleOnScreen());
    EXPECT_TRUE(screen->scrObj()->isHidden());
    for (const auto& finding : platform::render::checkScreen())
      ADD_FAILURE() << platform::render::describe(finding);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A failed answer says why over the page, without an alert of the screen's
// own, and its retry asks again and brings the groups.
TEST_F(PolicyDetail, AFailedAnswerSaysWhyAndTheRetryBringsTheGroups) {
  for (const auto& row : testsupport::failedAnswers("网络异常请稍候重试")) {
    SCOPED_TRACE(row.name);
    // The fault must be in place before the screen opens, because opening it sends the request.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5049")));
    auto screen = open(kSource10000, "10000");
    auto overlay = session().netTip();
    EXPECT_TRUE(!overlay || !overlay->isShowing());
    // A fatal check inside the helper ends only the helper. This wrapper ends the test as well, so
    // the lines below do not run on a screen that never recovered.
    ASSERT_NO_FATAL_FAILURE(
        expectSaysWhyAndAsksAgain(*screen, row.reason, testsupport::inquiryAlerts(row)));
    EXPECT_FALSE(kit::failureState(*screen).view()->isVisibleOnScreen());
    EXPECT_FALSE(screen->scrObj()->isHidden());
    EXPECT_TRUE(screen->noDataView()->isHidden());
    size_t units = 0;
    for (const auto& v : screen->scrObj()->subviews())
      units += std::dynamic_pointer_cast<PolicyUnitView>(v) != nullptr;
    // The same three groups as after a plain opening: the retry must neither lose one nor stack a
    // second set.
    EXPECT_EQ(units, 3u);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

}  // namespace
}  // namespace policytest
