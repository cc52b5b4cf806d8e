// The premium trial against agentsim: the calculable product list, the
// server-defined form with its rules, and the result pop-up.
#include <gtest/gtest.h>

#include "kit/calendar_date_picker_view_controller.h"
#include "kit/color_process.h"
#include "kit/popover_list_panel.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/notification_center.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/switch_control.h"
#include "platform/ui/text_field.h"
#include "premium/cbs_define_rules.h"
#include "premium/kx_build_result_view.h"
#include "premium/kx_calculation_view_controller.h"
#include "premium/kx_insurance_cell.h"
#include "premium/kx_insurance_view_controller.h"
#include "shell/shell_fixture.h"
#include "tools/agentsim/sim_exchange.h"

namespace shelltest {
namespace {

using nlohmann::json;
using platform::ui::Color;

bool sameColour(const Color& a, const char* hex) {
  const Color b = Color_Process::colorWithHexString(hex);
  return std::abs(a.red - b.red) < 0.002 && std::abs(a.green - b.green) < 0.002 &&
         std::abs(a.blue - b.blue) < 0.002;
}

class PremiumTrial : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    startServer();
    launchSignedIn("agent01", "123456");
  }
  void answers() {
    settleRequests();
    driver.settle();
  }
  // The trial form of a product, pushed as the product list pushes it.
  std::shared_ptr<KXCalculationViewController> openForm(int64_t productId, const char* name) {
    auto product = std::make_shared<CbsProductVO>();
    product->productId = productId;
    product->productName = name;
    auto form = std::make_shared<KXCalculationViewController>();
    form->setProVOObj(product);
    stack()->pushViewController(form, false);
    answers();
    return form;
  }
  std::shared_ptr<platform::ui::TextField> field(KXCalculationViewController& form, size_t i) {
    auto row = form.row(i);
    return row ? std::dynamic_pointer_cast<platform::ui::TextField>(row->publicView()) : nullptr;
  }
  std::shared_ptr<platform::ui::Label> label(KXCalculationViewController& form, size_t i) {
    auto row = form.row(i);
    return row ? row->valueLabel() : nullptr;
  }
  // The short messages on the form now.
  std::vector<std::string> prompts(KXCalculationViewController& form) {
    std::vector<std::string> texts;
    for (const auto& v : form.view()->subviews())
      if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressOverlay>(v))
        if (hud->isShowing()) texts.push_back(hud->labelText());
    return texts;
  }
  void clearPrompts() { driver.wait(2); }
  // Taps a label row and, when its pick list opens, the option shown so.
  bool choose(KXCalculationViewController& form, size_t i, const std::string& value) {
    if (!driver.tap(form.row(i))) return false;
    driver.settle();
    auto panel = form.pickList();
    if (!panel) return false;
    const auto& options = form.newvalueList();
    for (size_t k = 0; k < options.size(); ++k)
      if (options[k]->value == value) {
        panel->didSelectRowAtIndexPath(*panel->listView(), {0, static_cast<int>(k)});
        driver.settle();
        return true;
      }
    panel->dismiss();
    driver.settle();
    return false;
  }
  bool typeAge(KXCalculationViewController& form, const std::string& age) {
    auto f = field(form, 0);
    if (!f) return false;
    f->setText("");
    const bool typed = driver.typeInto(f, age) && driver.pressReturn();
    driver.settle();
    return typed;
  }
  std::vector<std::string> optionValues(KXCalculationViewController& form) {
    std::vector<std::string> values;
    for (const auto& o : form.newvalueList()) values.push_back(o->value.value_or(""));
    return values;
  }
  std::shared_ptr<KXBuildResultView> popup() {
    auto window = platform::ui::Application::shared().keyWindow();
    for (const auto& v : window->subviews())
      if (auto p = std::dynamic_pointer_cast<KXBuildResultView>(v)) return p;
    return nullptr;
  }
  void keepScreen(const std::string& name) {
    platform::ui::Application::shared().layoutIfNeeded();
    auto picture = platform::render::snapshotScreen();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->writePng(platform::AppPaths::shared().dataDir() / name));
    if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
      std::filesystem::create_directories(dir);
      picture->writePng(std::filesystem::path(dir) / name);
    }
  }
};

TEST_F(PremiumTrial, TheListOpensAndClosesSectionsAndEveryRowOpensTheForm) {
  ASSERT_TRUE(driver.tap(driver.findByOutlet("保费测算"))) << driver.dump();
  answers();
  auto list = std::dynamic_pointer_cast<KXInsuranceViewController>(topOfStack());
  ASSERT_TRUE(list) << driver.dump();
  EXPECT_EQ(list->title(), "险种列表");
  const auto& table = list->listObj()->tableClass()->tableObj();
  ASSERT_EQ(table->numberOfSections(), 4);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(table->numberOfRowsInSection(s), 0) << "closed at first";
  std::vector<std::string> captions;
  for (int s = 0; s < 4; ++s) captions.push_back(list->header(s)->productTypeCodelabel()->text());
  EXPECT_EQ(captions, (std::vector<std::string>{"意外险", "普通寿险", "健康险", "分红险"}));
  EXPECT_EQ(KXInsuranceViewController::typeCaption(std::string("07")), "分红险");

  auto last = list->header(3);
  const auto closedPiece = last->image();
  ASSERT_TRUE(driver.tap(last));
  driver.settle();
  EXPECT_TRUE(last->isOpen());
  EXPECT_EQ(last->signName(), "CloseCell");
  EXPECT_NE(last->image(), closedPiece) << "the middle piece while open";
  EXPECT_EQ(last->image(), list->header(1)->image());
  ASSERT_EQ(table->numberOfRowsInSection(3), 1);
  auto lastRow = std::dynamic_pointer_cast<KXInsuranceCell>(table->cellForRowAtIndexPath({3, 0}));
  ASSERT_TRUE(lastRow);
  EXPECT_EQ(lastRow->codeNamelabel()->text(), "金色年华年金保险(分红型)");
  EXPECT_EQ(lastRow->groupbackgroundView()->image(), closedPiece) << "its last row: the bottom";
  EXPECT_EQ(lastRow->codeNamelabel()->frame().x(), lastRow->codelabel()->frame().maxX() + 10);
  keepScreen("premium-list-last-open.png");

  ASSERT_TRUE(driver.tap(last));
  driver.settle();
  EXPECT_EQ(table->numberOfRowsInSection(3), 0);
  EXPECT_EQ(last->image(), closedPiece);

  // The first product of a section opens the form like the others.
  ASSERT_TRUE(driver.tap(list->header(0)));
  driver.settle();
  ASSERT_EQ(table->numberOfRowsInSection(0), 2);
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, 0})));
  answers();
  auto form = std::dynamic_pointer_cast<KXCalculationViewController>(topOfStack());
  ASSERT_TRUE(form) << driver.dump();
  EXPECT_EQ(form->title(), "保费测算");
  EXPECT_EQ(form->proinfo()->text(), "10231    畅行无忧意外伤害保险");
  EXPECT_TRUE(sameColour(form->proinfo()->colorAt(0), "df2222"));
  EXPECT_TRUE(sameColour(form->proinfo()->colorAt(form->proinfo()->text().size() - 1), "#9a9f92"));
  const auto bodies = receivedBodies("5043");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("productId", ""), "10231");
  EXPECT_EQ(receivedBodies("5042").at(0).value("pageNo", ""), "1");
}

TEST_F(PremiumTrial, TheRowsFollowTheirViewTypesAndTheFormsRules) {
  auto form = openForm(10231, "畅行无忧意外伤害保险");
  ASSERT_TRUE(form->defineObj());
  // age, gender, coverage, charge, amount, job, startDate, area, autoRenew, riskLevel
  auto age = field(*form, 0);
  ASSERT_TRUE(age);
  EXPECT_EQ(age->placeholder(), "18~60岁");
  EXPECT_EQ(age->keyboardType(), platform::ui::KeyboardType::NumberPad);
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "age")->paramValue, "-1");
  EXPECT_EQ(form->row(0)->frame().y(), 6);
  EXPECT_EQ(form->row(3)->frame().y(), 6 + 44 * 3);
  EXPECT_EQ(form->row(4)->publicView()->tag(), 1005);
  EXPECT_TRUE(form->row(8)->switchView());
  EXPECT_FALSE(form->row(8)->publicView());
  keepScreen("premium-trial-form.png");

  // The coverage before an age, the charge before a coverage.
  ASSERT_TRUE(driver.tap(form->row(2)));
  driver.settle();
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"请先输入符合要求的年龄"});
  EXPECT_FALSE(form->pickList());
  clearPrompts();
  ASSERT_TRUE(typeAge(*form, "30"));
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "age")->paramValue, "30");
  ASSERT_TRUE(driver.tap(form->row(3)));
  driver.settle();
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"请先录入保障期间"});
  clearPrompts();

  // An age of 30 leaves out the cover for 18 to 25 only.
  ASSERT_TRUE(driver.tap(form->row(2)));
  driver.settle();
  ASSERT_TRUE(form->pickList());
  EXPECT_EQ(optionValues(*form), (std::vector<std::string>{"20年", "30年", "至105岁"}));
  EXPECT_EQ(form->pickList()->frame().height(), 32 + 44 * 3);
  keepScreen("premium-trial-pick-list.png");
  form->pickList()->dismiss();
  driver.settle();
  ASSERT_TRUE(choose(*form, 1, "女"));
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "gender")->paramValue, "F");

  // The switch changes nothing; the date row takes the long-term answer.
  ASSERT_TRUE(driver.tap(form->row(8)->switchView()));
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "autoRenew")->paramValue, "N");
  ASSERT_TRUE(driver.tap(form->row(6)));
  driver.settle();
  auto calendar = std::dynamic_pointer_cast<CalendarDatePickerViewController>(topOfStack());
  ASSERT_TRUE(calendar);
  calendar->longValideButPressed();
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(label(*form, 6)->text(), "长期有效");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "startDate")->paramValue, "长期有效");

  // The region comes back from the picker's stand-in.
  ASSERT_TRUE(driver.tap(form->row(7)));
  auto area = AddressModel::model();
  area->addAreaId = "110101";
  form->areaChooseFinish("北京市 北京市 东城区", area);
  EXPECT_EQ(label(*form, 7)->text(), "北京市 北京市 东城区");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "area")->paramValue, "110101");

  // "测算" marks what is left, the inert label included, without a word.
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  driver.settle();
  EXPECT_TRUE(prompts(*form).empty());
  EXPECT_TRUE(sameColour(label(*form, 9)->textColor(), "#f37c12")) << "the inert label";
  EXPECT_TRUE(sameColour(label(*form, 2)->textColor(), "#f37c12"));
  EXPECT_TRUE(sameColour(field(*form, 4)->placeholderColor(), "#f37c12"));
  EXPECT_TRUE(sameColour(label(*form, 1)->textColor(), "#79c352"));
  EXPECT_TRUE(receivedBodies("5044").empty());
  // A tap on the marked row puts its colour back.
  form->row(9)->onclickviewTypeChoose();
  EXPECT_TRUE(sameColour(label(*form, 9)->textColor(), "#79c352"));
}

TEST_F(PremiumTrial, TwoOccupationRowsTakeOnlyTheirOwnPickersAnswer) {
  auto form = openForm(30433, "守护无忧医疗保险");
  auto post = [](const char* code, const char* name) {
    auto job = JobModel::model();
    job->jobCode = code;
    job->jobName = name;
    platform::NotificationCenter::defaultCenter().post(KXInscuranbuildView::kJobChosen, job);
  };
  post("0001001", "机关内勤");  // nobody asked
  EXPECT_EQ(label(*form, 5)->text(), "请选择职业");
  ASSERT_TRUE(driver.tap(form->row(5)));
  ASSERT_TRUE(driver.tap(form->row(5)));
  EXPECT_TRUE(form->row(5)->awaitsJob());
  post("0001001", "机关内勤");
  EXPECT_FALSE(form->row(5)->awaitsJob());
  ASSERT_TRUE(driver.tap(form->row(6)));
  post("0702003", "出租车司机");
  EXPECT_EQ(label(*form, 5)->text(), "机关内勤");
  EXPECT_EQ(label(*form, 6)->text(), "出租车司机");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "job")->paramValue, "0001001");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "holderJob")->paramValue, "0702003");
}

TEST_F(PremiumTrial, ATrialChecksAgesAndPeriodsAndShowsAgentsimsFigures) {
  auto form = openForm(30412, "安康终身重大疾病保险");
  // age, gender, coverage, charge, amount
  ASSERT_TRUE(typeAge(*form, "30"));
  ASSERT_TRUE(choose(*form, 1, "男"));
  ASSERT_TRUE(choose(*form, 2, "30年"));
  ASSERT_TRUE(choose(*form, 3, "20年交"));
  ASSERT_TRUE(driver.typeInto(field(*form, 4), "100000") && driver.pressReturn());
  driver.settle();

  // A coverage change that the chosen charge does not follow.
  ASSERT_TRUE(choose(*form, 2, "20年"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  driver.settle();
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"您选择的缴费期间不符合规则,请重新选择"});
  EXPECT_TRUE(sameColour(label(*form, 3)->textColor(), "#f37c12"));
  clearPrompts();
  ASSERT_TRUE(choose(*form, 3, "10年交"));

  for (const char* refused : {"17", "61"}) {
    ASSERT_TRUE(typeAge(*form, refused));
    ASSERT_TRUE(driver.tap(form->calculateButton()));
    driver.settle();
    EXPECT_EQ(prompts(*form), std::vector<std::string>{"您输入的年龄不符合规则,请重新输入"})
        << refused;
    clearPrompts();
  }
  EXPECT_TRUE(receivedBodies("5044").empty());
  ASSERT_TRUE(typeAge(*form, "18"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  auto shown = popup();
  ASSERT_TRUE(shown) << driver.dump();
  const auto answer = form->cbsPremResponseObj();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->premiumYear, 10);
  const auto& card = *shown->resultObj();
  EXPECT_EQ(card.titleObj()->text(), "安康终身重大疾病保险");
  EXPECT_EQ(card.contextObj()->text(),
            "每期交费" + cbs_rules::figureText(answer->premium) + "元,缴纳10期");
  EXPECT_EQ(card.resultMoneyObj()->text(), "总保费  ￥" + cbs_rules::figureText(answer->totalPerm));
  EXPECT_EQ(card.amount()->text(), "保额/份数  ￥100000");
  EXPECT_EQ(shown->frame().height(), 243);
  keepScreen("premium-trial-result.png");

  // The body carries the definition as agentsim sent it, with the values.
  simtest::Session simSession{session().appToken(), session().key()};
  auto fresh = simtest::exchange(
      sim->mainUrl(), "5043", {{"userId", "1024"}, {"password", "123456"}, {"productId", "30412"}},
      simSession);
  ASSERT_TRUE(fresh.answer.has_value());
  json expected = {{"productId", 30412}, {"list", (*fresh.answer)["list"]}};
  const std::map<std::string, std::string> typed = {
      {"age", "18"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "100000"}};
  for (auto& p : expected["list"]) {
    p["paramValue"] = typed.at(p["paramName"].get<std::string>());
    for (auto& o : p["valueList"]) o["key"] = "******";  // the request log masks keys
  }
  const auto sent = receivedBodies("5044");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["cbsProductDefineVO"], expected);

  // Closed by a tap on the dimming; a single premium has no total line.
  ASSERT_TRUE(driver.tapAt({4, 70}));
  driver.settle();
  EXPECT_FALSE(popup());
  ASSERT_TRUE(choose(*form, 3, "趸交"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  auto single = popup();
  ASSERT_TRUE(single);
  EXPECT_TRUE(single->resultObj()->resultMoneyObj()->isHidden());
  EXPECT_EQ(single->resultObj()->contextObj()->text(),
            "每期交费" + cbs_rules::figureText(form->cbsPremResponseObj()->premium) + "元");
  EXPECT_EQ(single->frame().height(), 243 - 22);
  keepScreen("premium-trial-result-single.png");
  ASSERT_TRUE(driver.tap(single->resultObj()->closeButton()));
  driver.settle();
  EXPECT_FALSE(popup());
}

}  // namespace
}  // namespace shelltest
