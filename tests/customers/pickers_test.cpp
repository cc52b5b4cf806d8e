// The occupation, area and bank-area pickers on the generated reference
// databases, returning to a test form below them; the occupation search
// against agentsim.
#include "customers/area_pickers.h"
#include "customers/bank_area_pickers.h"
#include "customers/customer_fixture.h"
#include "customers/job_choose_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/render/renderer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "service/data/data_base_shared_instance.h"
#include "support/failed_answers.h"

namespace customertest {
namespace {

// The form the pickers return to.
class TestForm : public platform::ui::ViewController,
                 public CityChooseFinishDelegate,
                 public BankCityChooseFinishDelegate {
 public:
  // The two overloads differ in the type of the record alone, so the record a picker passes
  // decides which one runs. Both write text, which therefore holds the latest result from either
  // family of pickers.
  void areaChooseFinish(const std::string& t, const std::shared_ptr<AddressModel>& a) override {
    text = t;
    area = a;
  }
  void areaChooseFinish(const std::string& t, const std::shared_ptr<AreaModel>& a) override {
    text = t;
    bankArea = a;
  }
  std::string text;
  // Kept as the pointer that was handed over, so the tests can compare it with the picker's own
  // entry by identity and not just by name.
  std::shared_ptr<AddressModel> area;
  std::shared_ptr<AreaModel> bankArea;
};

class PickersTest : public CustomerScreenTest {
 protected:
  // The base set-up runs first because the push needs its navigation stack. With the form pushed
  // before each test, a picker that has finished must leave exactly this screen on top.
  void SetUp() override {
    CustomerScreenTest::SetUp();
    form = std::make_shared<TestForm>();
    stack()->pushViewController(form, false);
    driver.settle();
  }
  // Pushes without animation and settles, so that the lines after it can read the top of the
  // stack, the sorted rows and the cells at once.
  void push(const std::shared_ptr<platform::ui::ViewController>& screen) {
    stack()->pushViewController(screen, false);
    driver.settle();
  }
  // Keeps the order of the list, so a position in the names is also the row of that entry in the
  // picker's table.
  static std::vector<std::string> names(const AddressList& areas) {
    std::vector<std::string> out;
    for (const auto& a : areas) out.push_back(a->addName);
    return out;
  }
  static std::vector<std::string> bankNames(const BankAreaList& areas) {
    std::vector<std::string> out;
    for (const auto& a : areas) out.push_back(a->area_areaName);
    return out;
  }
  std::shared_ptr<TestForm> form;
};

TEST_F(PickersTest, AreaPickersReturnProvinceCityAndCountyToTheFormBelow) {
  auto& db = DataBaseSharedInstance::sharedInstance();
  // No parent id asks for the top level of the area tree, which is the provinces.
  auto provinces = db.getAllAreaWithParentId(std::nullopt);
  ASSERT_TRUE(provinces && provinces->size() > 30);
  auto picker = std::make_shared<ProvinceChooseViewController>();
  picker->setDataSourceArr(*provinces);
  push(picker);
  EXPECT_EQ(picker->title(), "省级地区");
  // Read back from the picker after the push, not from the database result, because the order
  // under test is the one the picker shows.
  const auto sorted = names(picker->dataSourceArr());
  // By pinyin: 安徽 before 北京 before 福建.
  auto at = [&](const std::string& n) {
    // A name that is missing gives sorted.size(), one past the last row, and not an error.
    return std::find(sorted.begin(), sorted.end(), n) - sorted.begin();
  };
  EXPECT_LT(at("安徽省"), at("北京市"));
  EXPECT_LT(at("北京市"), at("福建省"));
  // This bound closes the chain: 安徽省 < 北京市 < 福建省 < size means that all three were really found,
  // where a missing name would have equalled the size.
  EXPECT_LT(at("福建省"), static_cast<long>(sorted.size()));
  // 重庆 read as the city is named (CHONG), between 北京 and 福建.
  EXPECT_LT(at("北京市"), at("重庆市"));
  EXPECT_LT(at("重庆市"), at("福建省"));

  const auto beijing = at("北京市");
  // The position in the sorted names serves as the row to tap, so this also checks that the table
  // follows the sorted list.
  ASSERT_TRUE(driver.tap(picker->myTable()->cellForRowAtIndexPath({0, static_cast<int>(beijing)})));
  driver.settle();
  auto cities = std::dynamic_pointer_cast<CityAndCountyViewController>(topOfStack());
  ASSERT_TRUE(cities);
  EXPECT_EQ(cities->cityArr().front()->addName, "市辖区") << "市辖区 comes first";
  cities->headerTapWork(0);
  driver.settle();
  ASSERT_TRUE(cities->countyArr() && !cities->countyArr()->empty());
  EXPECT_TRUE(cities->headerIsRed(0));
  platform::render::writeScreenSnapshot(testing::TempDir() + "area_picker_open_city.png");
  // Tapping the open city closes it.
  cities->headerTapWork(0);
  // With no city open the county list is null, not an empty list.
  EXPECT_FALSE(cities->countyArr());
  // Opened once more because the county rows exist only while their city is open. The county is
  // taken before the tap, to be compared with what the form receives.
  cities->headerTapWork(0);
  const auto county = cities->countyArr()->front();
  ASSERT_TRUE(driver.tap(cities->myTable()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  // A single tap on a county leaves both the city screen and the province screen.
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(form->text, "北京市 市辖区 " + county->addName);
  // Pointer equality: the form gets the very record listed in the picker, not one rebuilt from the
  // text.
  EXPECT_EQ(form->area, county);
}

TEST_F(PickersTest, ATapOnAnotherCityOpensItAndClosesTheOpenOne) {
  auto& db = DataBaseSharedInstance::sharedInstance();
  auto provinces = db.getAllAreaWithParentId(std::nullopt);
  ASSERT_TRUE(provinces);
  // A list of one province puts it at row 0, so it can be tapped without searching or scrolling.
  AddressList hebei;
  for (const auto& p : *provinces)
    if (p->addName == "河北省") hebei.push_back(p);
  ASSERT_EQ(hebei.size(), 1u);
  auto picker = std::make_shared<ProvinceChooseViewController>();
  picker->setDataSourceArr(hebei);
  push(picker);
  ASSERT_TRUE(driver.tap(picker->myTable()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  auto cities = std::dynamic_pointer_cast<CityAndCountyViewController>(topOfStack());
  // The test goes from section 0 to section 1, so it needs a province with at least two cities.
  ASSERT_TRUE(cities && cities->cityArr().size() >= 2);
  auto& table = *cities->myTable();
  cities->headerTapWork(0);
  ASSERT_GT(table.numberOfRowsInSection(0), 0);
  cities->headerTapWork(1);
  EXPECT_EQ(table.numberOfRowsInSection(0), 0) << "the first city closes";
  ASSERT_GT(table.numberOfRowsInSection(1), 0) << "the city tapped opens";
  ASSERT_TRUE(driver.tap(table.cellForRowAtIndexPath({1, 0})));
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  // A search from the back limited to position 0 is a "starts with" test. It fixes the province,
  // the second city and the space after it, and leaves the county name open.
  EXPECT_EQ(form->text.rfind("河北省 " + cities->cityArr()[1]->addName + " ", 0), 0u) << form->text;

  // The bank pickers, from the same province.
  session().setIsNeedShowCounties(true);
  auto all = db.getAllAreaModels();
  ASSERT_TRUE(all);
  auto bank = std::make_shared<BankProvinceChooseViewController>();
  // A copy is handed over because this picker removes entries from the list it is given.
  bank->setDataSourceArr(std::make_shared<BankAreaList>(*all));
  push(bank);
  const auto names = bankNames(*bank->dataSourceArr());
  const int row = static_cast<int>(std::find(names.begin(), names.end(), "河北省") - names.begin());
  // The row may lie below the visible part of the table, so it is scrolled to the top before its
  // cell is looked up and tapped.
  bank->myTable()->scrollToRowAtIndexPath({0, row}, platform::ui::TableViewScrollPosition::Top,
                                          false);
  driver.settle();
  ASSERT_TRUE(driver.tap(bank->myTable()->cellForRowAtIndexPath({0, row})));
  driver.settle();
  auto bankCities = std::dynamic_pointer_cast<BankCityAndCountyViewController>(topOfStack());
  ASSERT_TRUE(bankCities && bankCities->cityArr().size() >= 2);
  bankCities->headerTapWork(0);
  ASSERT_GT(bankCities->myTable()->numberOfRowsInSection(0), 0);
  bankCities->headerTapWork(1);
  EXPECT_EQ(bankCities->myTable()->numberOfRowsInSection(0), 0);
  EXPECT_GT(bankCities->myTable()->numberOfRowsInSection(1), 0);
}

TEST_F(PickersTest, BankPickersFollowTheCountiesFlagAndShrinkTheOpenersList) {
  auto& db = DataBaseSharedInstance::sharedInstance();
  auto all = db.getAllAreaModels();
  ASSERT_TRUE(all);
  // The test and the picker share this one list through the pointer, which is what lets the test
  // see it shrink after the push.
  auto rows = std::make_shared<BankAreaList>(*all);
  const auto before = rows->size();
  auto picker = std::make_shared<BankProvinceChooseViewController>();
  picker->setDataSourceArr(rows);
  push(picker);
  EXPECT_LT(rows->size(), before) << "the opener's own list loses the lower levels";
  const auto provinces = bankNames(*rows);
  EXPECT_EQ(provinces.front(), "直辖市");
  EXPECT_EQ(provinces[provinces.size() - 2], "港澳台地区");
  EXPECT_EQ(provinces.back(), "境外");

  // Captures picker by reference, so it works on the pickers assigned later in the test too. The
  // row comes from the first picker's names, which holds because the later pickers are filled from
  // the same database list.
  auto openProvince = [&](const std::string& name) {
    const auto row = std::find(provinces.begin(), provinces.end(), name) - provinces.begin();
    picker->myTable()->scrollToRowAtIndexPath({0, static_cast<int>(row)},
                                              platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    EXPECT_TRUE(driver.tap(picker->myTable()->cellForRowAtIndexPath({0, static_cast<int>(row)})));
    driver.settle();
  };
  // Without counties a city is the result.
  session().setIsNeedShowCounties(false);
  openProvince("河北省");
  auto cities = std::dynamic_pointer_cast<BankCityAndCountyViewController>(topOfStack());
  ASSERT_TRUE(cities);
  // The ids are text but are compared as numbers, since as text "10" would sort before "9".
  // Starting at 1 gives each city a neighbour before it, and equal ids are accepted.
  for (size_t i = 1; i < cities->cityArr().size(); ++i) {
    EXPECT_LE(std::stoll(cities->cityArr()[i - 1]->area_areaID),
              std::stoll(cities->cityArr()[i]->area_areaID));
  }
  // Taken before the header tap, which here ends the picker and hands this same record to the
  // form.
  const auto city = cities->cityArr().front();
  cities->headerTapWork(0);
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(form->text, "河北省 " + city->area_areaName);
  EXPECT_EQ(form->bankArea, city);

  // With counties a city opens and a county is the result.
  session().setIsNeedShowCounties(true);
  // A new picker with a fresh copy of the list, because the first picker has been left and its
  // list was cut down to provinces.
  picker = std::make_shared<BankProvinceChooseViewController>();
  picker->setDataSourceArr(std::make_shared<BankAreaList>(*db.getAllAreaModels()));
  push(picker);
  openProvince("河北省");
  cities = std::dynamic_pointer_cast<BankCityAndCountyViewController>(topOfStack());
  ASSERT_TRUE(cities);
  cities->headerTapWork(0);
  driver.settle();
  ASSERT_TRUE(cities->countyArr() && !cities->countyArr()->empty());
  const auto county = cities->countyArr()->front();
  ASSERT_TRUE(driver.tap(cities->myTable()->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(form->text,
            "河北省 " + cities->cityArr().front()->area_areaName + " " + county->area_areaName);
  EXPECT_EQ(form->bankArea, county);

  // A province without cities is the result itself, to the screen below.
  picker = std::make_shared<BankProvinceChooseViewController>();
  picker->setDataSourceArr(std::make_shared<BankAreaList>(*db.getAllAreaModels()));
  push(picker);
  openProvince("境外");
  EXPECT_EQ(topOfStack(), form);
  // The form still held the county result from above, so this text can only come from the pick
  // just made.
  EXPECT_EQ(form->text, "境外");
}

TEST_F(PickersTest, TheOccupationSearchReplacesTheListAndEveryExitRestoresTheInputScreen) {
  // Set before the picker is pushed: the picker clears it while on screen and has to put back this
  // same controller on leaving.
  session().setCurrentInputController(form);
  auto jobs = DataBaseSharedInstance::sharedInstance().getAllKindsJob();
  ASSERT_TRUE(jobs && !jobs->empty());
  auto picker = std::make_shared<JobChooseViewController>();
  picker->setDataSourceArr(*jobs);
  push(picker);
  EXPECT_EQ(picker->title(), "职业选择");
  EXPECT_FALSE(session().currentInputController());
  ASSERT_TRUE(driver.tap(picker->searchButton()));
  EXPECT_TRUE(picker->search()->superview()) << "the first tap only shows the field";
  EXPECT_TRUE(receivedBodies("0041").empty());
  // The field opened takes typing at once, without a tap of its own.
  EXPECT_TRUE(picker->search()->isEditing());
  ASSERT_TRUE(driver.typeText("内勤"));
  EXPECT_EQ(picker->search()->text(), "内勤");
  // The second tap, with the field showing and filled, is the one that sends the search.
  ASSERT_TRUE(driver.tap(picker->searchButton()));
  settleRequests();
  driver.settle();
  ASSERT_EQ(receivedBodies("0041").at(0).value("jobName", ""), "内勤");
  EXPECT_LT(picker->dataSourceArr().size(), jobs->size());
  EXPECT_FALSE(picker->search()->superview());
  for (const auto& job : picker->dataSourceArr())
    EXPECT_NE(job->jobName.find("内勤"), std::string::npos);

  // The change callback is called by hand after the text is set. Empty text brings back the full
  // list without another search.
  picker->search()->setText("");
  picker->textDidChange(*picker->search());
  EXPECT_EQ(picker->dataSourceArr().size(), jobs->size());

  std::shared_ptr<JobModel> chosen;
  // The handler writes to a local variable by reference, so the observer is removed right after
  // the tap, before that variable goes away. The pointer form of any_cast gives null for another
  // type instead of throwing, and chosen then stays empty.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, JobChooseViewController::kChosenNotification, [&](const platform::Notification& n) {
        if (auto* job = std::any_cast<std::shared_ptr<JobModel>>(&n.object)) chosen = *job;
      });
  // Row 1 rather than row 0, so a picker that always reported its first job would fail.
  ASSERT_TRUE(driver.tap(picker->myTable()->cellForRowAtIndexPath({0, 1})));
  driver.settle();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(chosen, picker->dataSourceArr()[1]);
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(session().currentInputController(), form);

  // Leaving by the back button restores it too.
  auto again = std::make_shared<JobChooseViewController>();
  push(again);
  EXPECT_FALSE(session().currentInputController());
  auto back = again->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(back && driver.tap(back->customView()));
  driver.settle();
  EXPECT_EQ(session().currentInputController(), form);
}

// A search that fails says why, and the list stays as it was for another try.
TEST_F(PickersTest, AFailedOccupationSearchSaysWhyAndKeepsTheList) {
  auto jobs = DataBaseSharedInstance::sharedInstance().getAllKindsJob();
  ASSERT_TRUE(jobs && !jobs->empty());
  auto picker = std::make_shared<JobChooseViewController>();
  picker->setDataSourceArr(*jobs);
  push(picker);
  ASSERT_TRUE(driver.tap(picker->searchButton()));
  ASSERT_TRUE(driver.typeText("内勤"));
  // All three failures run on the same picker and the word is typed once, so the later rounds also
  // show that the field is still usable after a failure. For the refusal, the reason expected is
  // the message the server sent.
  for (const testsupport::FailedAnswer& row :
       {testsupport::FailedAnswer{"", {{"fault", "drop"}}, "网络异常"},
        testsupport::FailedAnswer{"", {{"fault", "garbage"}}, "服务器返回的数据无法读取"},
        testsupport::FailedAnswer{
            "", {{"fault", "refuse"}, {"message", "系统维护中"}}, "系统维护中"}}) {
    SCOPED_TRACE(row.reason);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "0041")));
    ASSERT_TRUE(driver.tap(picker->searchButton()));
    settleRequests();
    driver.settle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    // Cleared in each round, so the next comparison sees one alert and not those of earlier
    // failures as well.
    dismissAlerts();
    EXPECT_EQ(picker->dataSourceArr().size(), jobs->size());
    EXPECT_TRUE(picker->search()->superview()) << "the field stays for another try";
  }
}

}  // namespace
}  // namespace customertest
