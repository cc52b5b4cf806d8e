// The benefit comparison tool against agentsim: the table's years and
// values by the projection's rules, the entry and calculation checks, the
// total line, the reset, importing a campaign target through the customer
// book and the buy button.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "account/my_tool_view_controller.h"
#include "account_fixture.h"
#include "customers/customers_screens.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/date_calculate.h"
#include "platform/foundation/app_paths.h"
#include "platform/render/host_navigation.h"
#include "platform/render/renderer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "probe_screens.h"

namespace {

using nlohmann::json;

// The projection as the tool must compute it, written out here: the
// baseline in single precision; each account column with the sum and the
// factor in single precision, the power and the product in double.
std::string printed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.f", value);
  return text;
}

// The texts of one table row in the order of its columns, first the baseline and then the three
// account rates.
struct Expected {
  std::string baseline, high, middle, low;
};

// The baseline lets each amount grow by its own rate; the other three let the sum grow by one
// common rate. With d = 0, s = 16, hi = 0.5 and n = 5 the high column is 16 times 1.5 to the fifth
// power, or 121.5, printed as "122", while a rate of 0 leaves 16.
Expected expected(float d, float s, float dr, float sr, float hi, float mi, float lo, int n) {
  const float baseline =
      d * powf(1.0f + dr, static_cast<float>(n)) + s * powf(1.0f + sr, static_cast<float>(n));
  const float sum = d + s;
  auto column = [&](float rate) {
    // The types are part of the expectation. Rounding the factor to float before the power, and
    // the product to float after it, can move a large amount by a yuan, so a computation wholly in
    // double might disagree with the table.
    const float factor = 1.0f + rate;
    return printed(static_cast<float>(sum * std::pow(static_cast<double>(factor), n)));
  };
  return {printed(baseline), column(hi), column(mi), column(lo)};
}

// The tool's amounts are rounded as "%.f" rounds (half to even), and an
// amount that rounds to zero reads "0", never "-0".
TEST(BenefitToolAmounts, RoundToWholeYuanAndNeverReadMinusZero) {
  // Halves go to the even neighbour: 2.5 gives 2, 99.5 gives 100 and -1.5 gives -2. The negative
  // values down to -0.5 round to zero and lose their sign, while -0.6 already rounds to -1.
  const std::pair<double, const char*> cases[] = {
      {-0.5, "0"},     {-0.4, "0"},         {-0.0, "0"},           {-1e-9, "0"},  {0.0, "0"},
      {0.5, "0"},      {-0.6, "-1"},        {-1.5, "-2"},          {99.5, "100"}, {2.5, "2"},
      {560.25, "560"}, {23456.78, "23457"}, {-23456.78, "-23457"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(MyToolViewController::whole(value), text) << value;
}

class BenefitTool : public accounttest::AccountScreenTest {
 public:
  static void SetUpTestSuite() {
    AccountScreenTest::SetUpTestSuite();
    // The import picks from the customer book itself.
    registerCustomersScreens();
    // The buy button's target is registered as a probe, which records the class name and the
    // set-up it was opened with. The tests can thus check the hand-over without the real form.
    accounttest::registerProbes({"DepositPremiumDetailViewController"});
  }

 protected:
  // The answer to the rate request sent at opening is awaited here, so the tests start with the
  // rates held unless they open a tool of their own under a fault.
  void SetUp() override {
    AccountScreenTest::SetUp();
    tool = openScreen<MyToolViewController>("MyToolViewController");
    ASSERT_TRUE(tool);
    answer();
  }
  // Lets pending answers arrive and then the screen changes they cause. It does nothing about
  // alerts, which stay for the test to read and dismiss.
  void answer() {
    settleRequests();
    driver.settle();
  }
  void tap(const char* outlet) {
    ASSERT_TRUE(driver.tap(driver.findByOutlet(outlet))) << outlet;
    driver.settle();
  }
  // The table's labels are found by tag: a column's six rows have consecutive tags from its first
  // one, for 5, 10 and so on up to 30 years.
  std::vector<std::string> column(int64_t firstTag) {
    std::vector<std::string> values;
    for (int r = 0; r < 6; ++r) values.push_back(tool->valueText(firstTag + r));
    return values;
  }
  std::vector<std::string> allValues() {
    std::vector<std::string> values;
    // The four amount columns, 24 values in all. The years, whose tags begin at 1, are left out
    // because a reset does not turn them to "0".
    for (int64_t tag : {11, 101, 1001, 10001})
      for (const auto& v : column(tag)) values.push_back(v);
    return values;
  }
  std::shared_ptr<MyToolViewController> tool;
};

// The tool opens with its first amount field being edited; that is no
// pop-up: one Escape in the window goes back.
TEST_F(BenefitTool, OneEscapeGoesBackThoughAFieldIsBeingEdited) {
  // The precondition of the test: without a field being edited, Escape would have no reason to do
  // anything but go back.
  ASSERT_TRUE(tool->fenHongTF()->isFirstResponder());
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_NE(topOfStack(), tool);
  EXPECT_FALSE(tool->fenHongTF()->isFirstResponder());
}

TEST_F(BenefitTool, LaysOutTheTableWithTheYearsAndAsksForTheRates) {
  EXPECT_EQ(tool->title(), "利益对比工具");
  auto bodies = receivedBodies("5084");
  // Opening the tool asks for the rates exactly once.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["productId"], "11149");
  ASSERT_TRUE(tool->rateDic());
  EXPECT_EQ(tool->reminderV()->frame().height(), 35);
  EXPECT_EQ(tool->scrollV()->frame().y(), 35);
  EXPECT_EQ(tool->scrollV()->contentSize().height, 606);
  EXPECT_EQ(tool->webV()->frame().y(), 350);
  const int year = std::stoi(DateCalculate::currentYear());
  // The first row is five years from now and the last thirty: with r = 5 the year is the current
  // one plus 30. The current year comes from the same helper the application has, so the test does
  // not age.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(tool->valueText(1 + r), std::to_string(year + 5 * (r + 1)));
  EXPECT_EQ(allValues(), std::vector<std::string>(24, "0"));
  for (const char* text : {"万能账户", "（元）", "高", "中", "低", "分红/生存金",
                           "测算结果仅供参考,具体以保险合同为准"})
    EXPECT_TRUE(driver.findByText(text)) << text;
  EXPECT_TRUE(tool->fenHongTF()->isFirstResponder());
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户0元");

  // The band's close button: the scroll view takes its place.
  tap("reminderClose");
  const auto screen = platform::ui::Screen::main().bounds();
  EXPECT_TRUE(tool->reminderV()->isHidden());
  EXPECT_EQ(tool->scrollV()->frame(),
            platform::ui::Rect(0, 0, screen.width(), screen.height() - 64 - 70));
}

// The amounts are whole yuan: each amount field, as the tool opens and when
// tapped, brings up the number pad, with digits and no letters.
TEST_F(BenefitTool, TheAmountFieldsBringUpTheNumberPad) {
  auto& keyboard = platform::ui::Keyboard::shared();
  // The first field comes twice: once as the tool opens, with no tap, and once more after the
  // other field was edited, when the keyboard has to change hands back to it.
  for (const char* outlet : {"fenHongTF", "shengCunTF", "fenHongTF"}) {
    SCOPED_TRACE(outlet);
    auto field = driver.findByOutlet(outlet);
    ASSERT_TRUE(field);
    if (!field->isFirstResponder()) {
      ASSERT_TRUE(driver.tap(field));
      driver.settle();
    }
    ASSERT_TRUE(keyboard.isVisible());
    // The keyboard knows its input through another type, so the pointer is cast to a view before
    // it is compared; this proves that the keys belong to this field and not to one edited
    // earlier.
    ASSERT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()), field.get());
    auto keys = keyboard.view();
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->type(), platform::ui::KeyboardType::NumberPad);
    EXPECT_TRUE(keys->keyWithTitle("7"));
    EXPECT_FALSE(keys->keyWithTitle("q")) << "a letter keyboard";
  }
}

TEST_F(BenefitTool, ProjectsTheMarkedAmountsByTheRates) {
  // The upper members are what the test enters and answers; the floats are what the projection has
  // to work with. An unmarked amount or a missing rate is therefore written as 0 in the floats,
  // even where a text is entered.
  struct Case {
    const char* what;
    json rates;  // null: agentsim's own
    const char* dividend;
    const char* survival;
    bool dividendMarked, survivalMarked;
    float d, s, dr, sr, hi, mi, lo;
  };
  // The rates of the second case mix a text, "0.03", with numbers, since an answer may hold
  // either. In the third case 7777 is entered but not marked, so just the 16 may count.
  const Case cases[] = {
      {"the dividend alone", nullptr, "10000", "", true, false, 10000, 0, 0.035f, 0.025f, 0.06f,
       0.045f, 0.025f},
      {"both, a rate as text and the low rate missing",
       {{"code", 200},
        {"dividendRate", "0.03"},
        {"survivalRate", 0.02},
        {"productHiRate", 0.05},
        {"productMiRate", 0.04}},
       "8000",
       "4321",
       true,
       true,
       8000,
       4321,
       0.03f,
       0.02f,
       0.05f,
       0.04f,
       0},
      {"an unmarked amount counts nothing; a half rounds as printf does",
       {{"code", 200}, {"productHiRate", 0.5}},
       "7777",
       "16",
       false,
       true,
       0,
       16,
       0,
       0,
       0.5f,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The form from its top, scrolled there as a person scrolls it once the
    // last projection came into sight.
    tool->scrollV()->setContentOffset({0, 0});
    driver.settle();
    // The reset clears the marks and amounts of the case before, so the taps below always start
    // from unmarked buttons. The rates survive it, and a case that needs others has to fetch them.
    tap("cleanBtn");
    if (!c.rates.is_null()) {
      // The answer is replaced for one request, and netWork() sends that request at once. The
      // first case skips this and works with the rates fetched as the tool opened.
      ASSERT_TRUE(sim().setFault(
          {{"serviceCode", "5084"}, {"fault", "answer"}, {"answer", c.rates}, {"times", 1}}));
      tool->netWork();
      answer();
    }
    // The texts are set directly and the marks tapped afterwards, in the order in which the total
    // line can take the amounts into account.
    tool->fenHongTF()->setText(c.dividend);
    tool->shengCunTF()->setText(c.survival);
    if (c.dividendMarked) tap("fenHongBtn");
    if (c.survivalMarked) tap("shengCunBtn");
    tap("ceSuanBtn");
    // An alert would mean that the calculation was refused and the table still shows its old
    // values. The message is evaluated only on failure, so front() is never called on an empty
    // list.
    ASSERT_TRUE(alertMessages().empty()) << alertMessages().front();
    for (int r = 0; r < 6; ++r) {
      // Row r stands for 5 times (r + 1) years, so the six rows need n from 5 to 30.
      const auto e = expected(c.d, c.s, c.dr, c.sr, c.hi, c.mi, c.lo, 5 * (r + 1));
      EXPECT_EQ(tool->valueText(11 + r), e.baseline) << r;
      EXPECT_EQ(tool->valueText(101 + r), e.high) << r;
      EXPECT_EQ(tool->valueText(1001 + r), e.middle) << r;
      EXPECT_EQ(tool->valueText(10001 + r), e.low) << r;
    }
  }
  // 16 at 50% for five years is 121.5, which printf writes "122".
  EXPECT_EQ(tool->valueText(101), "122");
  EXPECT_EQ(tool->valueText(1001), "16") << "a missing rate keeps the amount";
  // The picture is written only for a correct table. A second copy goes to the directory named by
  // the environment variable, if it is set.
  if (!HasFailure()) {
    const auto path = platform::AppPaths::shared().dataDir() / "benefit-tool-projection.png";
    ASSERT_TRUE(platform::render::writeSnapshot(*tool->view(), path));
    if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR"))
      platform::render::writeSnapshot(*tool->view(), std::filesystem::path(dir) / path.filename());
  }
}

TEST_F(BenefitTool, EntryAndCalculationChecks) {
  // Calculate: amounts first, then a mark.
  tap("ceSuanBtn");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请输入分红金或者生存金金额"});
  dismissAlerts();
  // An amount alone is not enough: the next tap passes the first check and is stopped by the
  // second, which wants a mark.
  tool->fenHongTF()->setText("500");
  tap("ceSuanBtn");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择分红金或者生存金"});
  dismissAlerts();

  // Typing: digits only, no leading zero; deletions pass.
  auto& field = *tool->shengCunTF();
  struct Case {
    platform::ui::TextRange range;
    const char* replacement;
    bool allowed;
    const char* alert;
  };
  // A range is a start and a length. {0, 0} inserts at the front, where a "0" is refused; {2, 0}
  // inserts behind two characters, where it is allowed; {0, 1} with an empty text deletes the
  // first character.
  const Case cases[] = {
      {{0, 0}, "0", false, "首位数字不能为0"},
      {{0, 0}, "12a", false, "请输入纯数字"},
      {{0, 0}, "1.5", false, "请输入纯数字"},
      {{2, 0}, "0", true, nullptr},
      {{0, 1}, "", true, nullptr},
      {{0, 0}, "105", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replacement);
    // The delegate is asked directly and only its verdict is checked. The field's text does not
    // change between the cases, so they do not depend on each other.
    EXPECT_EQ(tool->shouldChangeCharactersInRange(field, c.range, c.replacement), c.allowed);
    driver.settle();
    EXPECT_EQ(alertMessages(),
              c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    dismissAlerts();
  }
  // The same rule met by real typing: the 0 in "105" is not at the front and passes.
  ASSERT_TRUE(driver.typeInto(tool->shengCunTF(), "105"));
  EXPECT_EQ(tool->shengCunTF()->text(), "105");
}

TEST_F(BenefitTool, TheTotalFollowsTheMarksAndTheResetClearsAll) {
  tool->fenHongTF()->setText("1200");
  tool->shengCunTF()->setText("345");
  // Amounts without a mark do not count towards the total, so it still reads 0 although both
  // fields are filled.
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户0元");
  tap("shengCunBtn");
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户345元");
  tap("fenHongBtn");
  // With both marks set the total is 1200 + 345 = 1545.
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户1545元");
  const auto& runs = tool->totalMoneyL()->runs();
  // The line consists of three runs, so that the amount in the middle can have its own colour and
  // size; a single run with the same text would pass the checks above.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "累积账户");
  EXPECT_EQ(runs[0].color, platform::ui::Color::rgb(0x66, 0x66, 0x66));
  EXPECT_EQ(runs[1].text, "1545");
  EXPECT_EQ(runs[1].color, platform::ui::Color::rgb(0xfe, 0, 0));
  EXPECT_EQ(runs[1].font->pointSize(), 17);
  EXPECT_EQ(runs[2].color, platform::ui::Color::rgb(0x99, 0x98, 0x98));
  tap("ceSuanBtn");
  // Makes sure there is something to clear: with a table that was still empty, the check for zeros
  // after the reset would prove nothing.
  ASSERT_NE(tool->valueText(11), "0");

  tool->nameTF()->setText("宁静");
  tool->idCardTF()->setText("110105197204140012");
  tool->sexWomenBtn()->setSelected(true);
  tap("cleanBtn");
  for (const auto& f : {tool->nameTF(), tool->idCardTF(), tool->fenHongTF(), tool->shengCunTF()})
    EXPECT_EQ(f->text(), "");
  for (const auto& b :
       {tool->sexMenBtn(), tool->sexWomenBtn(), tool->fenHongBtn(), tool->shengCunBtn()})
    EXPECT_FALSE(b->isSelected());
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户0元");
  EXPECT_EQ(allValues(), std::vector<std::string>(24, "0"));
  // The reset empties the amounts but keeps the years, and it keeps the rates too, so that a new
  // calculation need not ask for them again.
  EXPECT_EQ(tool->valueText(1), std::to_string(std::stoi(DateCalculate::currentYear()) + 5));
  EXPECT_TRUE(tool->rateDic());
}

TEST_F(BenefitTool, ImportsATargetsAmountsThroughTheCustomerBook) {
  // One mark is set before the import. It lets the test show that the import leaves the marks
  // alone and that the total is brought up to date for the marked amount.
  tap("shengCunBtn");
  tap("inductionBtn");
  answer();
  auto book = std::dynamic_pointer_cast<Revision_MyCustomerController>(topOfStack());
  ASSERT_TRUE(book);
  EXPECT_TRUE(book->needReturnInfo());
  // 石磊: a man whose dividend amount is "0.0" and survival amount 560.25.
  ASSERT_TRUE(waitFor([&] { return driver.findByText("石磊") != nullptr; }));
  // Scrolled into sight, as a person would.
  std::shared_ptr<platform::ui::TableViewCell> cell;
  std::shared_ptr<platform::ui::TableView> table;
  // Climbs from the label through its parents and keeps the nearest cell and the nearest table,
  // which are needed to turn the text into a row that can be scrolled to.
  for (auto v = driver.findByText("石磊"); v; v = v->superview()) {
    if (!cell) cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(v);
    if (!table) table = std::dynamic_pointer_cast<platform::ui::TableView>(v);
  }
  ASSERT_TRUE(cell && table);
  auto path = table->indexPathForCell(*cell);
  ASSERT_TRUE(path);
  table->scrollToRowAtIndexPath(*path, platform::ui::TableViewScrollPosition::Middle, false);
  driver.settle();
  driver.tapText("石磊");  // the book goes back at once
  // The book has handed over the customer by now; this waits for the tool's own request for that
  // customer's amounts.
  answer();
  EXPECT_EQ(topOfStack(), tool);
  EXPECT_EQ(tool->nameTF()->text(), "石磊");
  EXPECT_TRUE(tool->sexMenBtn()->isSelected());
  EXPECT_FALSE(tool->sexWomenBtn()->isSelected());
  EXPECT_FALSE(tool->idCardTF()->text().empty());
  auto bodies = receivedBodies("5073");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["realName"], "石磊");
  EXPECT_EQ(bodies[0]["gender"], "M");
  EXPECT_EQ(bodies[0]["certiCode"], tool->idCardTF()->text());
  EXPECT_TRUE(bodies[0].contains("customerId"));
  // The amount 560.25 is written as whole yuan, and the total below has to use the same rounded
  // figure.
  EXPECT_EQ(tool->shengCunTF()->text(), "560");
  EXPECT_EQ(tool->fenHongTF()->text(), "") << "\"0.0\" empties the field";
  EXPECT_EQ(tool->totalMoneyL()->text(), "累积账户560元");
  EXPECT_TRUE(tool->shengCunBtn()->isSelected()) << "the marks stay";
  EXPECT_FALSE(tool->fenHongBtn()->isSelected());
}

TEST_F(BenefitTool, ImportAnswersAndRefusals) {
  struct Case {
    const char* what;
    json answer;  // null: agentsim's own
    const char* survival;
    const char* dividend;
  };
  // The entries differ in how zero comes about: a missing key and an amount rounded to zero, like
  // "-0.4", write "0", but the literal text "0.0" leaves the field empty.
  const Case cases[] = {
      {"a missing amount writes 0, others are rounded",
       {{"code", 200}, {"survivalFee", "1234.56"}},
       "1235",
       "0"},
      {"an amount that rounds to zero writes 0, never -0",
       {{"code", 200}, {"survivalFee", "-0.4"}, {"dividendFee", "-0.5"}},
       "0",
       "0"},
      {"the text 0.0 empties",
       {{"code", 200}, {"survivalFee", "0.0"}, {"dividendFee", "99.5"}},
       "",
       "100"},
  };
  // The customer has just a name and a gender that is neither of the two the tool has buttons for,
  // so the request below shows what is sent for the texts that are not there.
  auto customer = Old_Prospective_CuModel::model();
  customer->name = "无名";
  customer->gender = "X";
  tool->sexWomenBtn()->setSelected(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sim().setFault(
        {{"serviceCode", "5073"}, {"fault", "answer"}, {"answer", c.answer}, {"times", 1}}));
    // Calls what the customer book calls when a row is chosen, so the cases need not walk through
    // the book.
    tool->didSelected_ReturnInformation(customer);
    answer();
    // Each answer overwrites what the case before left in the fields. "1234.56" becomes "1235",
    // and "99.5" becomes "100", the even neighbour.
    EXPECT_EQ(tool->shengCunTF()->text(), c.survival);
    EXPECT_EQ(tool->fenHongTF()->text(), c.dividend);
  }
  EXPECT_TRUE(tool->sexWomenBtn()->isSelected()) << "another gender leaves the marks";
  // Without an id the key is left out and nil texts go out empty.
  auto body = receivedBodies("5073").back();
  EXPECT_TRUE(body.contains("password"));
  // The password is checked for presence only and then removed, so that the rest can be compared
  // as a whole; an extra key, such as a customer id, would fail the comparison.
  body.erase("password");
  EXPECT_EQ(body, (json{{"realName", "无名"},
                        {"gender", "X"},
                        {"certiType", ""},
                        {"certiCode", ""},
                        {"birthday", ""},
                        {"userId", session().userId().value_or("")}}));

  // agentsim knows no such customer: its text.
  sim().clearRequests();
  // The replaced answers were good for one request each and are used up, so this request gets
  // agentsim's own answer.
  customer->customerId = 42;
  tool->didSelected_ReturnInformation(customer);
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"未查询到该客户的账户信息"});
  dismissAlerts();
  // Still empty from the last case, whose "0.0" cleared it: a refusal must not write a "0" as a
  // missing amount does.
  EXPECT_EQ(tool->shengCunTF()->text(), "") << "the fields stay";
}

// Once 客户姓名 or 证件号码 is being edited, Return in it, a tap on a
// caption or on a blank row puts the keys away, and 立即投保 is in sight
// and takes its tap, at both heights.
TEST_F(BenefitTool, ReturnOrATapOutsideTheFieldsPutsTheKeysAwayAndBuyIsInSight) {
  enum class Step { Return, Caption, BlankRow };
  const struct {
    const char* name;
    const char* field;
    Step step;
  } cases[] = {
      {"Return in the name", "nameTF", Step::Return},
      {"Return in the ID number", "idCardTF", Step::Return},
      {"a tap on a caption", "nameTF", Step::Caption},
      {"a tap on a blank row", "idCardTF", Step::BlankRow},
  };
  const auto& keyboard = platform::ui::Keyboard::shared();
  for (const double height : {568.0, 480.0}) {
    useScreenHeight(height);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << height << " pt, " << c.name);
      // The tool of the round before is taken down first, so that the outlets looked up below
      // belong to the new one.
      stack()->popToRootViewControllerAnimated(false);
      tool = openScreen<MyToolViewController>("MyToolViewController");
      ASSERT_TRUE(tool);
      answer();
      auto field = std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(c.field));
      ASSERT_TRUE(field);
      // At 480 points the first amount field, edited as the tool opens,
      // lifts the form's top out of sight: its editing ends first.
      tool->fenHongTF()->resignFirstResponder();
      driver.settle();
      ASSERT_TRUE(driver.typeInto(field, "1"));
      driver.settle();
      // These two checks keep the test honest: had the keys never come up, the later check that
      // they are away would pass without the step having done anything.
      ASSERT_TRUE(field->isFirstResponder());
      ASSERT_TRUE(keyboard.isVisible());
      switch (c.step) {
        case Step::Return:
          ASSERT_TRUE(driver.pressReturn());
          break;
        case Step::Caption:
          ASSERT_TRUE(driver.tapText("证件号码"));
          break;
        case Step::BlankRow: {
          // The 性别 row right of its marks holds nothing.
          auto row = driver.findByOutlet("sexWomenBtn")->superview();
          // The point is converted to the window's coordinates, since the tap is given a place and
          // not a view. Near the right edge it meets neither of the two buttons.
          ASSERT_TRUE(driver.tapAt(row->convertPoint({row->bounds().width() - 20, 105}, nullptr)));
          break;
        }
      }
      driver.settle();
      EXPECT_FALSE(keyboard.isVisible()) << "the keys stay up";
      EXPECT_FALSE(field->isFirstResponder());
      EXPECT_EQ(field->text(), "1");
      auto buy = driver.findByOutlet("buyBtn");
      ASSERT_TRUE(buy);
      const auto at = buy->convertRect(buy->bounds(), nullptr);
      // Being within the height is not yet enough, as another view could lie over the button; the
      // tap below tests that separately.
      EXPECT_LE(at.maxY(), height) << "立即投保 is out of sight";
      if (!driver.tap(buy)) {
        ADD_FAILURE() << "立即投保 is covered";
        // Notes the failure and goes on, so that one covered button does not hide the results of
        // the remaining steps and heights.
        continue;
      }
      driver.settle();
      EXPECT_TRUE(std::dynamic_pointer_cast<accounttest::ProbeScreen>(topOfStack()))
          << "立即投保 did not open the form";
    }
  }
}

// At 568 and 480 points, "测算" tapped while an amount is typed brings the
// projection whole into sight: with the rates held, and with the rates it
// has to ask for first.
TEST_F(BenefitTool, TheProjectionComesIntoSightAfterTheCalculation) {
  const auto& keyboard = platform::ui::Keyboard::shared();
  for (const double height : {568.0, 480.0}) {
    useScreenHeight(height);
    for (const bool ratesHeld : {true, false}) {
      SCOPED_TRACE(testing::Message() << height << " pt, rates held: " << ratesHeld);
      stack()->popToRootViewControllerAnimated(false);
      // Refuses just the request sent as the tool opens. The one sent by "测算" then succeeds, which
      // is the path where the projection is filled after the tap and not during it.
      if (!ratesHeld)
        ASSERT_TRUE(sim().setFault({{"serviceCode", "5084"}, {"fault", "refuse"}, {"times", 1}}));
      tool = openScreen<MyToolViewController>("MyToolViewController");
      ASSERT_TRUE(tool);
      answer();
      dismissAlerts();
      // Confirms the starting point of the round: without it a fault that did not take effect
      // would make both rounds test the same path.
      ASSERT_EQ(tool->rateDic().has_value(), ratesHeld);
      tap("fenHongBtn");
      ASSERT_TRUE(driver.typeInto(tool->fenHongTF(), "1000"));
      driver.settle();
      ASSERT_TRUE(tool->fenHongTF()->isFirstResponder());
      ASSERT_TRUE(keyboard.isVisible());
      tap("ceSuanBtn");
      // When the rates were not held, the projection exists only after this answer, so the table
      // and its place can be checked no earlier.
      answer();
      ASSERT_TRUE(tool->rateDic());
      EXPECT_FALSE(keyboard.isVisible());
      // Tag 10006 is the last row of the low column, 10001 + 5. The marked 1000 can never project
      // to "0" there, so another text shows that the table was filled to its end.
      EXPECT_NE(tool->valueText(10006), "0") << "no projection";
      const auto list = tool->scrollV()->convertRect(tool->scrollV()->bounds(), nullptr);
      const auto table = tool->webV()->convertRect(tool->webV()->bounds(), nullptr);
      // Both frames are in window coordinates, and half a point is allowed for rounding in the
      // scroll position.
      EXPECT_GE(table.minY(), list.minY() - 0.5) << "the projection's top is out of sight";
      EXPECT_LE(table.maxY(), list.maxY() + 0.5) << "the projection lies below the fold";
    }
  }
}

TEST_F(BenefitTool, BuyOpensThePreCollectionFormForTheProduct) {
  tool->fenHongTF()->setText("100");
  tool->fenHongTF()->resignFirstResponder();  // the keyboard covers the button
  driver.settle();
  tap("buyBtn");
  auto probe = std::dynamic_pointer_cast<accounttest::ProbeScreen>(topOfStack());
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->className, "DepositPremiumDetailViewController");
  // The set-up is compared as a whole, so a further key handed to the form would fail as well as a
  // missing one.
  EXPECT_EQ(probe->setup, (json{{"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}}));
}

}  // namespace
