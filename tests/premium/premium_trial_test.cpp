// The premium trial against agentsim: the calculable product list, the
// server-defined form with its rules, and the result pop-up.
#include "platform/render/host_input.h"
#include "platform/render/host_navigation.h"
#include "platform/render/screen_check.h"
#include "platform/ui/pasteboard.h"
#include "premium_fixture.h"
#include "support/failed_answers.h"
#include "tools/agentsim/sim_exchange.h"

namespace premiumtest {
namespace {

using nlohmann::json;

TEST_F(PremiumTrial, TheListOpensAndClosesSectionsAndEveryRowOpensTheForm) {
  openScreen("KXInsuranceViewController");
  answers();
  auto list = std::dynamic_pointer_cast<KXInsuranceViewController>(topOfStack());
  ASSERT_TRUE(list) << driver.dump();
  EXPECT_EQ(list->title(), "险种列表");
  const auto& table = list->listObj()->tableClass()->tableObj();
  // Asserted, not just expected, because the loops and the header lookups below index sections 0
  // to 3.
  ASSERT_EQ(table->numberOfSections(), 4);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(table->numberOfRowsInSection(s), 0) << "closed at first";
  std::vector<std::string> captions;
  for (int s = 0; s < 4; ++s) captions.push_back(list->header(s)->productTypeCodelabel()->text());
  EXPECT_EQ(captions, (std::vector<std::string>{"意外险", "普通寿险", "健康险", "分红险"}));
  // The caption is looked up from a type code; "07" gives the caption the last section shows.
  EXPECT_EQ(KXInsuranceViewController::typeCaption(std::string("07")), "分红险");

  // The last header ends the list, so while closed it wears the bottom piece. Its picture is kept
  // now as the reference: once the section opens, the header must match header 1 and the bottom
  // piece must move to the section's last row.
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
  // The name is placed from the right edge of the product code, 10 points on, so it moves with the
  // width of the code label.
  EXPECT_EQ(lastRow->codeNamelabel()->frame().x(), lastRow->codelabel()->frame().maxX() + 10);
  keepScreen("premium-list-last-open.png");

  ASSERT_TRUE(driver.tap(last));
  driver.settle();
  // A second tap on the same header must undo the first one fully: no rows left, and the bottom
  // piece back on the header.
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
  // The line holds two colours, one for the product number and one for the name after it. Looking
  // at the first and the last position catches a line drawn in a single colour.
  EXPECT_TRUE(sameColour(form->proinfo()->colorAt(0), "df2222"));
  EXPECT_TRUE(sameColour(form->proinfo()->colorAt(form->proinfo()->text().size() - 1), "#878b80"));
  const auto bodies = receivedBodies("5043");
  // One tap, one definition request: a row that opened the form twice would leave two bodies here.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("productId", ""), "10231");
  EXPECT_EQ(receivedBodies("5042").at(0).value("pageNo", ""), "1");
}

// The product list is made of its first page: after a dropped, unreadable,
// code-500 or refused one it says why over the grey page, and its retry
// brings the groups.
TEST_F(PremiumTrial, AFailedProductListSaysWhyAndTheRetryBringsTheGroups) {
  const auto rows = testsupport::failedAnswers("网络异常");
  // The first function opens the screen while the failure is set and hands back the list. The
  // second checks what the retry brought, then pops the screen without animation so that the next
  // kind of failure starts from the same stack.
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5042",
      [&](const testsupport::FailedAnswer&) {
        openScreen("KXInsuranceViewController");
        answers();
        auto list = std::dynamic_pointer_cast<KXInsuranceViewController>(topOfStack());
        return list;
      },
      [&](const auto& list, const testsupport::FailedAnswer&) {
        // After the retry the failure page must be gone from the screen, the four groups must
        // stand in its place, and no alert may be left over from the failure.
        EXPECT_FALSE(kit::failureState(*list).view()->isVisibleOnScreen());
        EXPECT_EQ(list->listObj()->tableClass()->tableObj()->numberOfSections(), 4);
        EXPECT_TRUE(alertMessages().empty());
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_F(PremiumTrial, TheRowsFollowTheirViewTypesAndTheFormsRules) {
  auto form = openForm(10231, "畅行无忧意外伤害保险");
  ASSERT_TRUE(form->defineObj());
  // age, gender, coverage, charge, amount, job, startDate, area, autoRenew, riskLevel
  auto age = field(*form, 0);
  ASSERT_TRUE(age);
  EXPECT_EQ(age->placeholder(), "18~60岁");
  EXPECT_EQ(age->keyboardType(), platform::ui::KeyboardType::NumberPad);
  // Before an age is typed the parameter holds "-1", which is how an unentered age is told from a
  // real one. Typing 30 below replaces it with "30".
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "age")->paramValue, "-1");
  // A typed value is not the prompts' green: the agent tells it from a prompt.
  for (const int at : {0, 4}) {
    const auto color = field(*form, at)->textColor();
    EXPECT_FALSE(sameColour(color, "#5d983e")) << at;
    // 4.5 to 1 is the contrast WCAG asks of normal-sized text; it is measured here against white.
    EXPECT_GE(platform::render::contrastRatio(color, platform::ui::Color::whiteColor()), 4.5) << at;
  }
  // Rows start at 6 and stand 44 apart, so row 3 is at 6 + 132 = 138.
  EXPECT_EQ(form->row(0)->frame().y(), 6);
  EXPECT_EQ(form->row(3)->frame().y(), 6 + 44 * 3);
  EXPECT_EQ(form->row(4)->publicView()->tag(), 1005);
  // A switch row has its switch in place of the public view, so the fixture's field() gives null
  // for it.
  EXPECT_TRUE(form->row(8)->switchView());
  EXPECT_FALSE(form->row(8)->publicView());
  keepScreen("premium-trial-form.png");

  // The coverage before an age, the charge before a coverage.
  ASSERT_TRUE(driver.tap(form->row(2)));
  driver.settle();
  // Which covers are offered depends on the age, so without one the tap gives a message and no
  // list opens.
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"请先输入符合要求的年龄"});
  EXPECT_FALSE(form->pickList());
  clearPrompts();
  ASSERT_TRUE(typeAge(*form, "30"));
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "age")->paramValue, "30");
  // An age alone is not enough for this row: the charges depend on the coverage, which is still
  // unchosen.
  ASSERT_TRUE(driver.tap(form->row(3)));
  driver.settle();
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"请先录入保障期间"});
  clearPrompts();

  // An age of 30 leaves out the cover for 18 to 25 only.
  ASSERT_TRUE(driver.tap(form->row(2)));
  driver.settle();
  ASSERT_TRUE(form->pickList());
  EXPECT_EQ(optionValues(*form), (std::vector<std::string>{"20年", "30年", "至105岁"}));
  // Three options at 44 each plus 32 for the rest of the panel: 164. The panel's height follows
  // the number of options left after the age rule, not the full list.
  EXPECT_EQ(form->pickList()->frame().height(), 32 + 44 * 3);
  keepScreen("premium-trial-pick-list.png");
  form->pickList()->dismiss();
  driver.settle();
  ASSERT_TRUE(choose(*form, 1, "女"));
  // The row shows the caption "女", while the definition takes the option's key "F". The definition
  // is what goes out with the trial.
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "gender")->paramValue, "F");

  // The switch changes nothing; the date row takes the long-term answer.
  ASSERT_TRUE(driver.tap(form->row(8)->switchView()));
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "autoRenew")->paramValue, "N");
  ASSERT_TRUE(driver.tap(form->row(6)));
  driver.settle();
  auto calendar = std::dynamic_pointer_cast<CalendarDatePickerViewController>(topOfStack());
  ASSERT_TRUE(calendar);
  // The long-term button's handler is called directly. It has to close the calendar as well as
  // hand over the answer, which the check of the top of the stack covers.
  calendar->longValideButPressed();
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(label(*form, 6)->text(), "长期有效");
  // A date row has no separate key: the text shown is also the value sent, unlike the gender
  // above.
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "startDate")->paramValue, "长期有效");

  // The region comes back from the picker's stand-in.
  ASSERT_TRUE(driver.tap(form->row(7)));
  // The picker answers in two parts: the readable place goes to the row's label and the area's id
  // goes to the definition. Mixing them up would send a place name where a code belongs.
  auto area = AddressModel::model();
  area->addAreaId = "110101";
  form->areaChooseFinish("北京市 北京市 东城区", area);
  EXPECT_EQ(label(*form, 7)->text(), "北京市 北京市 东城区");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "area")->paramValue, "110101");

  // "测算" marks what is left without a word; the read-only risk level,
  // which has no prompt, asks for nothing.
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  driver.settle();
  EXPECT_TRUE(prompts(*form).empty());
  EXPECT_FALSE(sameColour(label(*form, 9)->textColor(), "#d66c0e")) << "the read-only label";
  // "#d66c0e" marks a row that still needs an answer and "#5d983e" is the usual colour of a label
  // row. An empty field has no text to colour, so the amount is marked through its placeholder.
  // The gender, chosen above, keeps its usual colour.
  EXPECT_TRUE(sameColour(label(*form, 2)->textColor(), "#d66c0e"));
  EXPECT_TRUE(sameColour(field(*form, 4)->placeholderColor(), "#d66c0e"));
  EXPECT_TRUE(sameColour(label(*form, 1)->textColor(), "#5d983e"));
  // 5044 is the trial request. One unanswered row is enough to hold it back.
  EXPECT_TRUE(receivedBodies("5044").empty());
  // A tap on the marked row puts its colour back.
  form->row(2)->onclickviewTypeChoose();
  EXPECT_TRUE(sameColour(label(*form, 2)->textColor(), "#5d983e"));
}

// Every product agentsim offers for a trial can be filled in and answered.
TEST_F(PremiumTrial, EveryCalculableProductRunsToItsResult) {
  // The side request below uses the app's own token and key, so that agentsim answers it as part
  // of the same signed-in session.
  simtest::Session simSession{session().appToken(), session().key()};
  // The products are read from agentsim itself and not written down here, so the loop follows
  // whatever it lists. The count at the end keeps an empty or shortened list from passing
  // unnoticed.
  auto listed =
      simtest::exchange(sim().mainUrl(), "5042",
                        {{"userId", "1024"}, {"password", "123456"}, {"pageNo", "1"}}, simSession);
  ASSERT_TRUE(listed.answer.has_value());
  int products = 0;
  for (const auto& group : (*listed.answer)["listProduct"]) {
    for (const auto& product : group["listCbsProduct"]) {
      const int64_t id = product["productId"].get<int64_t>();
      const std::string name = product["productName"].get<std::string>();
      SCOPED_TRACE(name);
      auto form = openForm(id, name.c_str());
      ASSERT_TRUE(form->defineObj());
      // Parameters and rows share one order, so the index i serves both. They are filled from top
      // to bottom because later lists depend on earlier answers, as coverage does on the age.
      const auto params = cbs_rules::parameters(*form->defineObj());
      for (size_t i = 0; i < params.size(); ++i) {
        const std::string pname = params[i]->paramName.value_or("");
        const std::string type = params[i]->viewType.value_or("");
        SCOPED_TRACE(pname);
        reveal(*form, i);
        // The age is recognised by name before the types are looked at, since the 100000 typed
        // into other fields would be no age.
        if (pname == "age") {
          // The product's lowest age is used, but not under 5: a minimum of 18 gives 18 and a
          // minimum of 0 gives 5.
          ASSERT_TRUE(typeAge(*form, std::to_string(std::max<int64_t>(params[i]->min, 5))));
        } else if (type == "01") {
          ASSERT_TRUE(typeField(field(*form, i), "100000"));
        } else if (type == "02") {
          ASSERT_TRUE(driver.tap(form->row(i)));
          driver.settle();
          auto panel = form->pickList();
          ASSERT_TRUE(panel) << driver.dump();
          ASSERT_FALSE(form->newvalueList().empty());
          // The first option will do: the list was narrowed by the answers above it when it
          // opened, so what it offers fits them.
          panel->didSelectRowAtIndexPath(*panel->listView(), {0, 0});
          driver.settle();
        } else if (type == "08") {
          pickJob(*form, i, "0001001", "机关内勤");
        } else if (type == "04" || type == "11") {
          ASSERT_TRUE(driver.tap(form->row(i)));
          driver.settle();
          auto calendar = std::dynamic_pointer_cast<CalendarDatePickerViewController>(topOfStack());
          ASSERT_TRUE(calendar);
          // The long-term answer avoids a calendar date, so the result does not depend on the day
          // the test runs.
          calendar->longValideButPressed();
          driver.settle();
        } else if (type == "07") {
          ASSERT_TRUE(driver.tap(form->row(i)));
          auto area = AddressModel::model();
          area->addAreaId = "110101";
          // Tapping the row only starts the choice. The area is handed straight to the form, as
          // the region picker would do. View types not named in this chain are left as the form
          // built them.
          form->areaChooseFinish("北京市 北京市 东城区", area);
        }
      }
      ASSERT_TRUE(driver.tap(form->calculateButton()));
      answers();
      auto shown = popup();
      ASSERT_TRUE(shown) << driver.dump();
      ASSERT_TRUE(form->cbsPremResponseObj());
      EXPECT_GT(form->cbsPremResponseObj()->premium, 0);
      // The pop-up hangs on the window, so popping the form is not relied on to remove it. It is
      // closed first, otherwise popup() could find this product's card for the next one.
      ASSERT_TRUE(driver.tap(shown->resultObj()->closeButton()));
      driver.settle();
      stack()->popViewControllerAnimated(false);
      driver.settle();
      ++products;
    }
  }
  // A fixed count: it has to change along with the number of calculable products agentsim offers.
  EXPECT_EQ(products, 8);
}

TEST_F(PremiumTrial, TwoOccupationRowsTakeOnlyTheirOwnPickersAnswer) {
  auto form = openForm(30433, "守护无忧医疗保险");
  // The notification carries a job but not the row it is meant for. Both occupation rows can hear
  // it, so each has to know whether it was the one that asked.
  auto post = [](const char* code, const char* name) {
    auto job = JobModel::model();
    job->jobCode = code;
    job->jobName = name;
    platform::NotificationCenter::defaultCenter().post(KXInscuranbuildView::kJobChosen, job);
  };
  post("0001001", "机关内勤");  // nobody asked
  EXPECT_EQ(label(*form, 5)->text(), "请选择职业");
  ASSERT_TRUE(driver.tap(form->row(5)));
  // The row is tapped twice on purpose: one answer must still end the waiting, so that the next
  // post cannot reach this row again.
  ASSERT_TRUE(driver.tap(form->row(5)));
  EXPECT_TRUE(form->row(5)->awaitsJob());
  post("0001001", "机关内勤");
  EXPECT_FALSE(form->row(5)->awaitsJob());
  ASSERT_TRUE(driver.tap(form->row(6)));
  // Now only row 6 waits. If row 5 still listened, its label would change to this second job as
  // well.
  post("0702003", "出租车司机");
  EXPECT_EQ(label(*form, 5)->text(), "机关内勤");
  EXPECT_EQ(label(*form, 6)->text(), "出租车司机");
  // The labels show the names, while the definition takes the codes, each under its own parameter.
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "job")->paramValue, "0001001");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "holderJob")->paramValue, "0702003");
}

TEST_F(PremiumTrial, ATrialChecksAgesAndPeriodsAndShowsAgentsimsFigures) {
  auto form = openForm(30412, "安康终身重大疾病保险");
  // age, gender, coverage, charge, amount
  ASSERT_TRUE(fillAnkang(*form, "男"));

  // A coverage change that the chosen charge does not follow.
  ASSERT_TRUE(choose(*form, 2, "20年"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  driver.settle();
  EXPECT_EQ(prompts(*form), std::vector<std::string>{"您选择的缴费期间不符合规则,请重新选择"});
  EXPECT_TRUE(sameColour(label(*form, 3)->textColor(), "#d66c0e"));
  clearPrompts();
  // A charge that suits the new cover clears the clash, so the age is the only thing wrong in the
  // loop below.
  ASSERT_TRUE(choose(*form, 3, "10年交"));

  // 17 lies just under the lowest age accepted and 61 is above the highest. 18, typed after the
  // loop, goes through, which fixes the lower limit to the year.
  for (const char* refused : {"17", "61"}) {
    ASSERT_TRUE(typeAge(*form, refused));
    ASSERT_TRUE(driver.tap(form->calculateButton()));
    driver.settle();
    EXPECT_EQ(prompts(*form), std::vector<std::string>{"您输入的年龄不符合规则,请重新输入"})
        << refused;
    clearPrompts();
  }
  // The clash of periods and both ages were stopped in the form. The single body counted further
  // down relies on this.
  EXPECT_TRUE(receivedBodies("5044").empty());
  ASSERT_TRUE(typeAge(*form, "18"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  auto shown = popup();
  ASSERT_TRUE(shown) << driver.dump();
  const auto answer = form->cbsPremResponseObj();
  ASSERT_TRUE(answer);
  // Ten follows from the charge "10年交", and the card's line of periods must name the same number.
  EXPECT_EQ(answer->premiumYear, 10);
  const auto& card = *shown->resultObj();
  EXPECT_EQ(card.titleObj()->text(), "安康终身重大疾病保险");
  // The expected texts are built from the answer's own figures with the form's formatting
  // function. The test therefore checks where the figures are shown and does not fix the tariff.
  EXPECT_EQ(card.contextObj()->text(),
            "每期交费" + cbs_rules::figureText(answer->premium) + "元,缴纳10期");
  EXPECT_EQ(card.resultMoneyObj()->text(), "总保费  ￥" + cbs_rules::figureText(answer->totalPerm));
  EXPECT_EQ(card.amount()->text(), "保额/份数  ￥100000");
  EXPECT_EQ(shown->frame().height(), 243);
  keepScreen("premium-trial-result.png");

  // The body carries the definition as agentsim sent it, with the values.
  simtest::Session simSession{session().appToken(), session().key()};
  // The definition is fetched once more, directly from agentsim, and filled in by the test.
  // Comparing the whole object shows up a parameter or an attribute that the app lost or altered
  // between receiving the definition and sending it back.
  auto fresh = simtest::exchange(
      sim().mainUrl(), "5043", {{"userId", "1024"}, {"password", "123456"}, {"productId", "30412"}},
      simSession);
  ASSERT_TRUE(fresh.answer.has_value());
  json expected = {{"productId", 30412}, {"list", (*fresh.answer)["list"]}};
  // These are the keys behind the captions: "M" for "男", "20" for "20年", "10" for "10年交". Lookup
  // with at() throws for a parameter not named here, so one added to the product makes the test
  // fail instead of slipping by.
  const std::map<std::string, std::string> typed = {
      {"age", "18"}, {"gender", "M"}, {"coverage", "20"}, {"charge", "10"}, {"amount", "100000"}};
  for (auto& p : expected["list"]) {
    p["paramValue"] = typed.at(p["paramName"].get<std::string>());
    for (auto& o : p["valueList"]) o["key"] = "******";  // the request log masks keys
  }
  const auto sent = receivedBodies("5044");
  // "测算" has been tapped four times by now, but only the tap with an age of 18 passed the form's
  // checks.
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
            "趸交保费" + cbs_rules::figureText(form->cbsPremResponseObj()->premium) + "元")
      << "a single premium is not paid each period";
  // The hidden total line gives back its 22 points, so the card is 221 high instead of 243 and
  // leaves no gap.
  EXPECT_EQ(single->frame().height(), 243 - 22);
  keepScreen("premium-trial-result-single.png");
  ASSERT_TRUE(driver.tap(single->resultObj()->closeButton()));
  driver.settle();
  EXPECT_FALSE(popup());

  // A trial whose answer is lost says so, and no result shows.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5044"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_FALSE(popup());
}

// Typed as a person at the desktop types: the age, Tab through the rows'
// pick lists (each chosen by its keys) to the amount, the rows picked again
// with the mouse, and "测算" without Return. What the fields show is what goes out,
// whichever field was being edited.
TEST_F(PremiumTrial, WhatTheFieldsShowIsSentWithoutReturn) {
  platform::ui::Keyboard::shared().setHardwareKeyboard(true);  // no on-screen keys
  auto form = openForm(30412, "安康终身重大疾病保险");
  // age, gender, coverage, charge, amount
  ASSERT_TRUE(driver.typeInto(field(*form, 0), "30"));
  platform::render::HostInput desktop;
  // One step forward per turn lands on gender, coverage and charge. A single Down marks the first
  // option and Return takes it. These choices matter less than the path: the rows are picked again
  // by mouse below.
  for (int row = 1; row <= 3; ++row) {
    ASSERT_TRUE(platform::render::moveFocus(false));
    driver.settle();
    desktop.key(platform::render::HostKey::Down);
    desktop.key(platform::render::HostKey::Return);
    driver.settle();
  }
  ASSERT_TRUE(platform::render::moveFocus(false));
  ASSERT_TRUE(field(*form, 4)->isEditing());
  // Typed wherever the focus is, without a tap on the field. This works only if Tab really put the
  // amount into editing.
  ASSERT_TRUE(driver.typeText("100000"));
  // Picking other rows takes the agent away from the amount, which never got a Return. The 100000
  // must survive this and reach the first request.
  ASSERT_TRUE(choose(*form, 1, "男"));
  ASSERT_TRUE(choose(*form, 2, "30年"));
  ASSERT_TRUE(choose(*form, 3, "20年交"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  EXPECT_TRUE(alertMessages().empty());
  ASSERT_TRUE(popup()) << driver.dump();
  ASSERT_TRUE(driver.tap(popup()->resultObj()->closeButton()));
  driver.settle();

  // The amount changed and "测算" tapped while it is still being edited.
  reveal(*form, 4);
  // Typing appends, so "0" after "100000" makes "1000000". The second request must carry the seven
  // digits shown; the six-digit amount would mean that the last edit was lost.
  ASSERT_TRUE(driver.typeInto(field(*form, 4), "0"));
  ASSERT_TRUE(field(*form, 4)->isEditing());
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(popup());

  const auto sent = receivedBodies("5044");
  // Two taps on "测算", two requests, in the order they were sent: the amounts collected below rely
  // on that order.
  ASSERT_EQ(sent.size(), 2u);
  std::vector<std::string> amounts;
  for (const auto& body : sent)
    for (const auto& p : body["cbsProductDefineVO"]["list"])
      if (p["paramName"] == "amount") amounts.push_back(p["paramValue"].get<std::string>());
  EXPECT_EQ(amounts, (std::vector<std::string>{"100000", "1000000"}));
}

// Tab reaches the pick-list rows between the fields as it reaches the
// fields: each row's list opens, the arrows mark an option and Return
// chooses it, and the next Tab goes on from that row; Shift+Tab goes back.
TEST_F(PremiumTrial, TabReachesThePickListRowsAndTheirKeysChoose) {
  platform::ui::Keyboard::shared().setHardwareKeyboard(true);
  auto form = openForm(30412, "安康终身重大疾病保险");
  ASSERT_TRUE(driver.typeInto(field(*form, 0), "30"));
  platform::render::HostInput desktop;
  for (size_t row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    // Kept only for the failure message, which then tells a label that never changed from one that
    // took the wrong option.
    const std::string before = label(*form, row)->text();
    desktop.key(platform::render::HostKey::Tab);
    driver.settle();
    auto panel = form->pickList();
    ASSERT_TRUE(panel && panel->isVisibleOnScreen()) << "Tab passed the row by";
    EXPECT_FALSE(field(*form, 0)->isEditing());
    const auto& options = form->newvalueList();
    // Two presses of Down need a second option to land on, and options[1] is read afterwards.
    ASSERT_GE(options.size(), 2u);
    // The first Down marks option 0 and the second option 1, so Return must take options[1].
    // Taking the second one proves that the arrows move the mark; a list that merely chose its
    // first row would fail.
    desktop.key(platform::render::HostKey::Down);
    desktop.key(platform::render::HostKey::Down);
    desktop.key(platform::render::HostKey::Return);
    driver.settle();
    EXPECT_FALSE(panel->isVisibleOnScreen()) << "Return left the list open";
    EXPECT_EQ(label(*form, row)->text(), options[1]->value) << "was " << before;
  }
  // Return closed the list but must leave the focus on its row, or this Tab would start again from
  // the top instead of reaching the amount.
  desktop.key(platform::render::HostKey::Tab);
  driver.settle();
  EXPECT_TRUE(field(*form, 4)->isEditing()) << "Tab did not go on to the amount";
  desktop.key(platform::render::HostKey::Tab, {.shift = true});
  driver.settle();
  // Going back from the amount opens the charge list again, and the field must have given up
  // editing: keys typed now belong to the list.
  auto panel = form->pickList();
  EXPECT_TRUE(panel && panel->isVisibleOnScreen()) << "Shift+Tab did not reach the last row";
  EXPECT_FALSE(field(*form, 4)->isEditing());
}

// Escape in the window closes the result pop-up, the front-most thing, and
// leaves the form; only the next one goes back, once the agent agrees to
// lose the typed values.
TEST_F(PremiumTrial, EscapeClosesTheResultBeforeLeavingTheForm) {
  auto form = openForm(30412, "安康终身重大疾病保险");
  // The form is filled in because typed values are what makes the second Escape ask before
  // leaving.
  ASSERT_TRUE(fillAnkang(*form, "女"));
  ASSERT_TRUE(driver.tap(form->calculateButton()));
  answers();
  ASSERT_TRUE(popup());
  // The same key has two meanings, decided by what is in front. With the pop-up open it must not
  // touch the stack, which the check of the top screen confirms.
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_FALSE(popup());
  EXPECT_EQ(topOfStack(), form);
  // The typed form is asked about before it goes.
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"放弃已填写的内容？"});
  // The form stays on the stack while the question is open, so the stack is looked at only after
  // the agent has agreed.
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_NE(topOfStack(), form);
}

TEST_F(PremiumTrial, PreCollectionListsShowTheirCards) {
  openScreen("DepositPremiumListViewController");
  answers();
  auto list = std::dynamic_pointer_cast<DepositPremiumListViewController>(topOfStack());
  ASSERT_TRUE(list) << driver.dump();
  EXPECT_EQ(list->title(), "闪购");
  ASSERT_EQ(list->tableView()->numberOfSections(), 2);
  // The width the cards are laid out for; the frames below are all worked out from it.
  const double W = 320;
  auto card = std::dynamic_pointer_cast<DepositPremiunListTableViewCell>(
      list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->titleL()->text(), "稳盈两全保险(万能型)");
  // Priced at a premium the form accepts under every charge.
  EXPECT_EQ(card->moneyL()->text(), "10万元");
  // The price tag grows with its text, so the expected frames start from the measured width. For a
  // text 60 wide the label runs from 250 to 310 and the picture behind it from 220 to 310: both
  // end 10 short of the card's edge.
  const double width =
      platform::ui::measureText("10万元", platform::ui::Font::systemFont(19), 1000, 1).width;
  EXPECT_EQ(card->moneyL()->frame(), platform::ui::Rect(W - width - 10, 18, width, 21));
  EXPECT_EQ(card->imageV()->frame(), platform::ui::Rect(W - width - 40, 13, width + 30, 30));
  EXPECT_EQ(card->titleL()->frame(), platform::ui::Rect(20, 17, W - (width + 30) - 20, 21));
  EXPECT_FALSE(card->messageL()->text().empty());
  // The product sold by sum insured has its price too.
  auto second = std::dynamic_pointer_cast<DepositPremiunListTableViewCell>(
      list->tableView()->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->moneyL()->isHidden());
  EXPECT_TRUE(second->moneyL()->text().ends_with("元")) << second->moneyL()->text();
  // The same card filled again with a product without a price, or an
  // empty one: no tag.
  for (const char* premDesc : {static_cast<const char*>(nullptr), ""}) {
    // A copy of the product, so the list's own data stays as it is. The first pass leaves the key
    // out, the second sets it to an empty text; both must count as no price.
    nlohmann::json product = list->resouceArr()[1];
    product.erase("premDesc");
    if (premDesc) product["premDesc"] = premDesc;
    // The cell that showed "10万元" is filled again, as happens when a table reuses its cells. A
    // price left from the first filling would show here.
    card->update(product, W);
    EXPECT_TRUE(card->moneyL()->isHidden());
    // Without a price the tag picture has a fixed width of 100, from 210 to 310, and the title
    // gets 320 - 138 = 182.
    EXPECT_EQ(card->imageV()->frame(), platform::ui::Rect(W - 110, 13, 100, 30));
    EXPECT_EQ(card->titleL()->frame(), platform::ui::Rect(20, 17, W - 138, 21));
  }
  keepScreen("precollect-products.png");

  list->onListBtn();
  answers();
  auto policies = std::dynamic_pointer_cast<DepositPremiumPolicyListViewController>(topOfStack());
  ASSERT_TRUE(policies);
  EXPECT_EQ(policies->title(), "预收列表");
  ASSERT_EQ(policies->tableV()->numberOfSections(), 4);
  auto first = std::dynamic_pointer_cast<DepositPremiumPolicyListTableViewCell>(
      policies->tableV()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nameL()->text(), "王芳");
  EXPECT_EQ(first->statusL()->text(), "待缴费");
  // At the card's head each of the holder's name and the state has its
  // caption at the left of its line, so the head's left is not empty.
  const struct {
    std::shared_ptr<platform::ui::Label> caption, value;
    const char* text;
  } heads[] = {{first->nameCaption(), first->nameL(), "投保人"},
               {first->statusCaption(), first->statusL(), "预收状态"}};
  const auto cardBounds = first->contentView()->bounds();
  for (const auto& head : heads) {
    SCOPED_TRACE(head.text);
    ASSERT_TRUE(head.caption);
    EXPECT_EQ(head.caption->text(), head.text);
    EXPECT_TRUE(head.caption->isVisibleOnScreen());
    const auto caption = head.caption->frame(), value = head.value->frame();
    EXPECT_LT(caption.minX(), cardBounds.width() / 2) << "in the card's left half";
    EXPECT_LT(caption.maxY(), cardBounds.height() / 2) << "in the card's top half";
    EXPECT_LE(caption.maxX(), value.minX()) << "left of the text it names";
    // Caption and value may have boxes of different heights, so their middles are compared, with
    // less than 3 points between them.
    EXPECT_LT(std::abs(caption.midY() - value.midY()), 3) << "on the text's own line";
  }
  // Each finding of the screen check becomes a failure with its own description, so one run
  // reports them all instead of stopping at the first.
  for (const auto& finding : platform::render::checkScreen())
    ADD_FAILURE() << platform::render::describe(finding);
  // The card names the insured too, on a line of its own under the head.
  EXPECT_EQ(first->insuredL()->text(), "王芳");
  EXPECT_FALSE(first->insuredL()->isHidden());
  EXPECT_GE(first->insuredL()->frame().minY(), first->statusL()->frame().maxY());
  EXPECT_LE(first->insuredL()->frame().maxX(), cardBounds.width());
  // Name and state share one column width, taken from the longer of the two texts. The calls below
  // try that choice on its own.
  EXPECT_EQ(first->nameL()->frame().width(), first->statusL()->frame().width());
  const auto font = platform::ui::Font::systemFont(14);
  // Four characters beat two, so the state sets the width here; in the next call the name has four
  // against three and sets it instead.
  EXPECT_EQ(DepositPremiumPolicyListTableViewCell::columnWidth("王芳", "转账失败", W),
            platform::ui::measureText("转账失败", font, W, 1).width);
  EXPECT_EQ(DepositPremiumPolicyListTableViewCell::columnWidth("王芳芳芳", "待缴费", W),
            platform::ui::measureText("王芳芳芳", font, W, 1).width);
  // Both texts have two characters, yet "王芳" is drawn wider than "ab". Taking the state's width
  // here would cut the name.
  EXPECT_EQ(DepositPremiumPolicyListTableViewCell::columnWidth("王芳", "ab", W),
            platform::ui::measureText("王芳", font, W, 1).width)
      << "the name on a tie";
  keepScreen("precollect-policies.png");
}

// A pre-collection list is the screen: after a dropped, unreadable, code-500
// or refused answer it says why over the grey page, and its retry lists.
TEST_F(PremiumTrial, AFailedPreCollectionListSaysWhyAndTheRetryLists) {
  struct Case {
    const char* code;
    const char* screen;
  };
  for (const Case& c : {Case{"5080", "DepositPremiumListViewController"},
                        Case{"5098", "DepositPremiumPolicyListViewController"}}) {
    for (const auto& row : testsupport::failedAnswers("网络异常")) {
      SCOPED_TRACE(std::string(c.screen) + " " + row.name);
      // The fault is set before the screen opens, since the screen asks for its list on opening.
      // It works once, so the retry gets a real answer.
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, c.code)));
      openScreen(c.screen);
      answers();
      // The loop covers two different screens, so the test holds them by the base class that gives
      // it the empty-list view.
      auto list = std::dynamic_pointer_cast<UINavigationExtends>(topOfStack());
      ASSERT_TRUE(list);
      // A fatal failure inside the helper returns from the helper only. The wrapper makes it stop
      // this test too, before the checks that assume the retry worked.
      ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*list, row.reason));
      EXPECT_TRUE(list->noDataView()->isHidden()) << "the retry listed";
      EXPECT_TRUE(alertMessages().empty());
      stack()->popViewControllerAnimated(false);
      driver.settle();
    }
  }
}

// The trial form is made of its product's parameters: without them it says
// why, and its retry builds the rows.
TEST_F(PremiumTrial, AFailedProductDefinitionSaysWhyAndTheRetryBuildsTheForm) {
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5043",
      [&](const testsupport::FailedAnswer&) {
        auto form = openForm(10231, "畅行无忧意外伤害保险");
        // No half-built form: while the request has failed there is no definition at all, which
        // the retry must then supply.
        EXPECT_FALSE(form->defineObj());
        return form;
      },
      [&](const auto& form, const testsupport::FailedAnswer& row) {
        ASSERT_TRUE(form->defineObj());
        EXPECT_TRUE(form->row(0)) << "the retry built the rows";
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_F(PremiumTrial, PreCollectionFormFillsFromNumbersChecksAndHandsOverToPayment) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(form->defineObj());
  EXPECT_EQ(form->title(), "保费预收");
  // age, gender, coverage, charge, amount, jobCode
  ASSERT_TRUE(form->ageTF() && form->sexL());
  // The age follows from the identity number, so it cannot be typed. The gender row takes no taps
  // for the same reason.
  EXPECT_FALSE(form->ageTF()->isUserInteractionEnabled());
  EXPECT_TRUE(form->row(1)->gestureRecognizers().empty()) << "the gender row takes no taps";
  // Six parameters at 50 each plus 37: 337. The scroll's content below is 300 + 508 = 808 while
  // the insured has a section of their own.
  EXPECT_EQ(form->planV()->frame().height(), 50 * 6 + 37);
  EXPECT_EQ(form->scrObj()->contentSize().height, 50 * 6 + 508);
  // The sections' pictures show whole: none squeezed, none cut at its edges
  // or by the screen's (the insured's green mark in the margin too).
  for (const auto& mark : {form->touBaoIV(), form->beiBaoIV()}) {
    ASSERT_TRUE(mark && mark->image());
    const auto size = mark->image()->size();
    // The rectangle the picture really fills inside its view under the view's content mode. Its
    // proportions show squeezing, and its lying inside the bounds shows that nothing is cut.
    const auto drawn = platform::ui::contentRect(mark->contentMode(), size, mark->bounds());
    EXPECT_NEAR(drawn.width() / drawn.height(), size.width / size.height, 0.05) << "squeezed";
    EXPECT_TRUE(mark->bounds().contains(drawn)) << "cut at its edges";
    EXPECT_GE(mark->convertRect(mark->bounds(), nullptr).minX(), 0);
  }

  ASSERT_TRUE(typeField(form->touBaoNameTF(), "王芳"));
  ASSERT_TRUE(typeField(form->touBaoCertiCodeTF(), "110105198503152321"));
  ASSERT_TRUE(typeField(form->touBaoMobileTF(), "13812345678"));
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  auto panel = form->pickList();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->tag(), DepositPremiumDetailViewController::kRelationPanelTag);
  // "本人" is the sixth relation, so its index is 5. Choosing it makes holder and insured one
  // person, which hides the insured's section and lets the holder's number supply age and gender.
  panel->didSelectRowAtIndexPath(*panel->listView(), {0, 5});
  driver.settle();
  EXPECT_EQ(form->relation(), "本人");
  EXPECT_TRUE(form->beiBaoV()->isHidden());
  EXPECT_TRUE(form->yesBtn()->isSelected());
  const std::string age = SharedInstance::ageStrFromIdentityCard("110105198503152321").value();
  // The two numbers differ only in the year of birth, 1985 against 1980. With the same birthday
  // the ages are exactly five years apart on whatever day the test runs, so no fixed age has to be
  // written here.
  EXPECT_EQ(
      age,
      std::to_string(
          std::stoi(SharedInstance::ageStrFromIdentityCard("110105198003152321").value()) - 5));
  EXPECT_EQ(form->ageTF()->text(), age);
  // The 17th digit of the number is a 2; an even digit there means a woman.
  EXPECT_EQ(form->sexL()->text(), "女");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "gender")->paramValue, "F");
  // With the insured's section hidden the plan moves up by 100, to 274 from the 374 it has for a
  // separate insured.
  EXPECT_EQ(form->planV()->frame().y(), 274);

  ASSERT_TRUE(choose(*form, 2, "20年"));
  ASSERT_TRUE(choose(*form, 3, "趸交"));
  pickJob(*form, 5, "0001001", "机关内勤");
  // What was typed or chosen reads dark; what still asks stays grey.
  for (const auto& typed : {form->touBaoNameTF(), form->touBaoCertiCodeTF(), field(*form, 4)}) {
    EXPECT_TRUE(sameColour(typed->textColor(), "282f24"));
    EXPECT_TRUE(sameColour(typed->placeholderColor(), "888888"));
  }
  for (size_t chosen : {1, 2, 3, 5})
    EXPECT_TRUE(sameColour(label(*form, chosen)->textColor(), "282f24")) << chosen;
  EXPECT_TRUE(sameColour(form->relationsBtn()->currentTitleColor(), "282f24"));
  EXPECT_TRUE(sameColour(form->supplementTF()->placeholderColor(), "888888"));
  auto premiumField = field(*form, 4);
  reveal(*form, 4);
  // 99999 breaks both rules at once: it is one short of the lowest single premium of 100000, and
  // it is no multiple of 1000.
  ASSERT_TRUE(typeField(premiumField, "99999"));
  // Whatever typing may have raised is dismissed first, so the messages compared below are those
  // of the tap.
  dismissAlerts();
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  driver.settle();
  // Both of the tap's alerts, one at a time in the form's order.
  EXPECT_EQ(alertMessages(), (std::vector<std::string>{"输入保费最低趸交保费为10万元",
                                                       "输入保费必须为1000的整数倍"}));
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "输入保费最低趸交保费为10万元");
  // Both messages are waiting, but one alert is shown at a time. The second comes to the front
  // after the first is answered.
  EXPECT_EQ(driver.alerts().size(), 1u);
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "输入保费必须为1000的整数倍");
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5044").empty());

  ASSERT_TRUE(typeField(premiumField, "100000"));
  revealView(*form, form->supplementTF());
  // Not a multiple of 1000, while the main premium is now correct, so the one message left must be
  // about the supplement. The field is no parameter row, which is why it was scrolled to by its
  // view.
  ASSERT_TRUE(typeField(form->supplementTF(), "1500"));
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"输入追加保费必须为1000的整数倍"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5044").empty());
  ASSERT_TRUE(typeField(form->supplementTF(), "2000"));
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  answers();
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
  auto result = onWindow<DepositPremiunResultView>();
  ASSERT_TRUE(result) << driver.dump();
  EXPECT_EQ(result->supplementL()->text(), "追加保费  ￥2000");
  EXPECT_TRUE(sameColour(result->supplementL()->colorAt(0), "#282f24"));
  EXPECT_TRUE(sameColour(result->supplementL()->colorAt(result->supplementL()->text().size() - 1),
                         "#d46d19"));
  EXPECT_TRUE(result->resultMoneyObj()->isHidden()) << "a single premium";
  keepScreen("precollect-result.png");
  // Taken before the tap, because the pop-up goes away with it. The payment screen must then hold
  // this very answer.
  const auto answer = result->cbsPRVO();
  ASSERT_TRUE(driver.tap(result->buyBtn()));
  driver.settle();
  auto payment = std::dynamic_pointer_cast<ConfirmPaymentController>(topOfStack());
  ASSERT_TRUE(payment) << driver.dump();
  EXPECT_EQ(payment->title(), "在线支付");
  EXPECT_TRUE(payment->isBaoFei());
  EXPECT_EQ(payment->premResponseVOObj(), answer);
  EXPECT_EQ(payment->proVOObj()->productId, 11148);
  const json& app = payment->totalDic();
  EXPECT_EQ(
      app["holder"],
      (json{{"realName", "王芳"}, {"certiCode", "110105198503152321"}, {"mobile", "13812345678"}}));
  // The insured's name and number were never typed: they are the holder's, because the relation is
  // "本人". Age and gender come from the number.
  EXPECT_EQ(app["insured"], (json{{"realName", "王芳"},
                                  {"certiCode", "110105198503152321"},
                                  {"relation", "5"},
                                  {"age", age},
                                  {"gender", "F"},
                                  {"jobCode", "0001001"}}));
  char amount[64];
  // Printed without decimals, so 120000.0 becomes "120000". The insured amount is the trial's
  // result, while periodPrem is the premium the agent typed.
  std::snprintf(amount, sizeof amount, "%.f", answer->amount);
  EXPECT_EQ(app["products"], json::array({{{"productId", "11148"},
                                           {"amount", amount},
                                           {"periodPrem", "100000"},
                                           {"unit", "1"},
                                           {"coverage", "20"},
                                           {"charge", "1_1"},
                                           {"initialAddPrem", "2000"}}}));
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(topOfStack(), form);
  EXPECT_EQ(form->touBaoNameTF()->text(), "王芳") << "the form stays as it was";
}

TEST_F(PremiumTrial, IdentityNumbersPastedFromTheDesktopAreCheckedAsTypedOnes) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(form->ageTF());
  // "本人" would hide the insured's section, so a spouse is chosen to have a second number field to
  // paste into.
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  auto panel = form->pickList();
  ASSERT_TRUE(panel);
  panel->didSelectRowAtIndexPath(*panel->listView(), {0, 1});  // 配偶
  driver.settle();
  platform::render::HostInput desktop;
  auto paste = [&](const std::shared_ptr<platform::ui::TextField>& field, const char* copied) {
    ASSERT_TRUE(driver.tap(field));
    platform::ui::Pasteboard::general().setString(copied);
    // The paste goes through the desktop's key handling, not through setText, so the field's own
    // rules apply to it as to typed text. Return then ends the editing and brings the check.
    desktop.key(platform::render::HostKey::V, {.control = true});
    desktop.key(platform::render::HostKey::Return);
    driver.settle();
  };
  // Copied with its line break, as from a document.
  paste(form->beiBaoCertiCodeTF(), "310104790822451\r\n");
  EXPECT_EQ(form->beiBaoCertiCodeTF()->text(), "310104790822451");
  EXPECT_TRUE(sameColour(form->beiBaoCertiCodeTF()->textColor(), "282f24"));
  // The old 15-digit form gives the year as 79. Widened it is 1979-08-22, the birth date in the
  // 18-digit number used for comparison. Its last digit, 1, is odd: a man.
  EXPECT_EQ(form->ageTF()->text(),
            SharedInstance::ageStrFromIdentityCard("310104197908224516").value());
  EXPECT_EQ(form->sexL()->text(), "男");
  // The holder's correct number from the other tests ends in 1; this one ends in 9, so everything
  // but the check digit is right.
  paste(form->touBaoCertiCodeTF(), "110105198503152329");
  EXPECT_TRUE(sameColour(form->touBaoCertiCodeTF()->textColor(), "fe0000"))
      << "a wrong check digit is marked";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"证件号码有误"}) << "and said at once";
  dismissAlerts();
}

TEST_F(PremiumTrial, ASeparateInsuredGetsAgeAndGenderFromTheWidenedNumber) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(form->ageTF());
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  auto panel = form->pickList();
  ASSERT_TRUE(panel);
  panel->didSelectRowAtIndexPath(*panel->listView(), {0, 1});  // 配偶
  driver.settle();
  EXPECT_FALSE(form->beiBaoV()->isHidden());
  // 100 lower than for "本人": the room the insured's own section takes.
  EXPECT_EQ(form->planV()->frame().y(), 374);
  ASSERT_TRUE(typeField(form->beiBaoCertiCodeTF(), "310104790822451"));
  EXPECT_EQ(form->ageTF()->text(),
            SharedInstance::ageStrFromIdentityCard("310104197908224516").value());
  EXPECT_NE(form->ageTF()->text(), "");
  EXPECT_EQ(form->sexL()->text(), "男");
  EXPECT_EQ(cbs_rules::firstParam(*form->defineObj(), "gender")->paramValue, "M");
  EXPECT_TRUE(sameColour(form->beiBaoCertiCodeTF()->textColor(), "282f24"));
  // By now the insured's number has set the gender. A wrong number in the holder's field must be
  // marked and must leave that gender alone.
  typeField(form->touBaoCertiCodeTF(), "110105198503152329");
  EXPECT_TRUE(sameColour(form->touBaoCertiCodeTF()->textColor(), "fe0000"));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"证件号码有误"});
  dismissAlerts();
  EXPECT_EQ(form->sexL()->text(), "男") << "the holder's number does not count";

  // Every check runs: the marks of the empty entries and the relation.
  ASSERT_TRUE(typeField(form->touBaoMobileTF(), "1381234567"));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"手机号码格式不正确"}) << "where it is typed";
  dismissAlerts();
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  driver.settle();
  // An empty entry is marked through its placeholder and a wrong one through its text. Finding the
  // name, the mobile and the insured's name marked together shows that the first problem does not
  // end the checks.
  EXPECT_TRUE(sameColour(form->touBaoNameTF()->placeholderColor(), "fe0000"));
  EXPECT_TRUE(sameColour(form->touBaoMobileTF()->textColor(), "fe0000"));
  EXPECT_TRUE(sameColour(form->beiBaoNameTF()->placeholderColor(), "fe0000"));
  EXPECT_TRUE(receivedBodies("5044").empty());
  keepScreen("precollect-form-insured.png");
  // "no" while the relation is "本人" puts the relation back.
  form->onYesBtn();
  driver.settle();
  EXPECT_EQ(form->relation(), "本人");
  EXPECT_TRUE(form->beiBaoCertiCodeTF()->text().empty());
  form->onNoBtn();
  driver.settle();
  // "本人" would contradict the answer "no", so the relation goes back to its prompt and has to be
  // chosen anew.
  EXPECT_EQ(form->relation(), "请选择");
  EXPECT_FALSE(form->beiBaoV()->isHidden());
}

// The holder's name, ID number and mobile keep the kit's rule of their
// kind: each keeps to its length as typed, and what is wrong is said and
// marked where it was typed; the sale checks them again.
TEST_F(PremiumTrial, PreCollectionPersonFieldsKeepTheKitsRules) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(form->defineObj());
  // Each case breaks the rule of its own field: a name that is no text, a mobile with foreign
  // characters, one with a letter in the eleventh place, and a number with a wrong check digit.
  const struct {
    std::shared_ptr<platform::ui::TextField> field;
    std::string typed;
    const char* said;
  } wrong[] = {
      {form->touBaoNameTF(), "😀", "姓名只能由文字组成"},
      {form->touBaoMobileTF(), "abc😀", "手机号码格式不正确"},
      {form->touBaoMobileTF(), "1381234567x", "手机号码格式不正确"},
      {form->touBaoCertiCodeTF(), "110105198503152329", "证件号码有误"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(typeField(c.field, c.typed));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said});
    dismissAlerts();
    EXPECT_TRUE(sameColour(c.field->textColor(), "fe0000"));
    ASSERT_TRUE(driver.tap(form->buyBtn()));
    driver.settle();
    // The sale may speak about other entries too, for the cases before have left theirs wrong. Its
    // messages are closed unread and only this field's mark counts.
    dismissAlerts();
    EXPECT_TRUE(sameColour(c.field->textColor(), "fe0000")) << "the sale checks it again";
  }
  // Long texts stop at the kind's length.
  ASSERT_TRUE(typeField(form->touBaoCertiCodeTF(), "110105198503152321110105198503152321"));
  EXPECT_EQ(form->touBaoCertiCodeTF()->text(), "110105198503152321");
  // Sixty letters typed, thirty kept. Cutting is not an error, so no message may appear.
  ASSERT_TRUE(typeField(form->touBaoNameTF(), std::string(60, 'a')));
  EXPECT_EQ(form->touBaoNameTF()->text(), std::string(30, 'a'));
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  EXPECT_TRUE(receivedBodies("5044").empty());
}

TEST_F(PremiumTrial, PreCollectionKeyboardMarksAndCompanions) {
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_TRUE(form->defineObj());
  const double n = 6;
  // While a field is edited the form keeps its size: the list ends above the
  // keys and shows the field there.
  const double keysTop = platform::ui::Keyboard::shared().shownFrame().minY();
  auto bottomOf = [](const platform::ui::View& v) {
    return v.convertRect(v.bounds(), nullptr).maxY();
  };
  ASSERT_TRUE(driver.tap(form->touBaoNameTF()));
  driver.settle();
  // 300 + 508 = 808, with the keyboard up and again after it has gone. A form that made room by
  // changing its content size would fail one of the two.
  EXPECT_EQ(form->scrObj()->contentSize().height, 50 * n + 508) << "a separate insured";
  EXPECT_LE(bottomOf(*form->touBaoNameTF()), keysTop);
  EXPECT_LE(bottomOf(*form->scrObj()), keysTop);
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_EQ(form->scrObj()->contentSize().height, 50 * n + 508);

  // "yes" chooses "本人"; each companion mirrors its button.
  ASSERT_TRUE(driver.tap(form->yesButton()));
  driver.settle();
  EXPECT_EQ(form->relation(), "本人");
  EXPECT_TRUE(form->yesBtn()->isSelected() && form->yesButton()->isSelected());
  EXPECT_FALSE(form->noBtn()->isSelected() || form->noButton()->isSelected());
  EXPECT_TRUE(form->touBaoIV()->image()) << "the section picture";
  ASSERT_TRUE(driver.tap(form->touBaoMobileTF()));
  driver.settle();
  // 100 less than before, 708, because the insured's section is gone. The size again has to hold
  // both during and after editing.
  EXPECT_EQ(form->scrObj()->contentSize().height, 50 * n + 408) << "holder is insured";
  EXPECT_LE(bottomOf(*form->touBaoMobileTF()), keysTop);
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_EQ(form->scrObj()->contentSize().height, 50 * n + 408);

  // Every empty entry is marked; nothing is sent.
  ASSERT_TRUE(driver.tap(form->buyBtn()));
  driver.settle();
  dismissAlerts();
  EXPECT_TRUE(sameColour(form->touBaoNameTF()->placeholderColor(), "fe0000"));
  EXPECT_TRUE(sameColour(form->touBaoCertiCodeTF()->placeholderColor(), "fe0000"));
  EXPECT_TRUE(sameColour(form->touBaoMobileTF()->placeholderColor(), "fe0000"));
  EXPECT_TRUE(receivedBodies("5044").empty());
  keepScreen("precollect-form-holder.png");

  ASSERT_TRUE(driver.tap(form->noButton()));
  driver.settle();
  EXPECT_EQ(form->relation(), "请选择");
  EXPECT_TRUE(form->noBtn()->isSelected() && form->noButton()->isSelected());
  EXPECT_FALSE(form->beiBaoV()->isHidden());

  // After "否" the relation list no longer offers "本人", and a row chooses
  // the relation it shows.
  ASSERT_TRUE(driver.tap(form->relationsBtn()));
  driver.settle();
  auto panel = form->pickList();
  ASSERT_TRUE(panel);
  // Five of the six relations remain. The panel must count the shortened list as well, or its last
  // row would have no option behind it.
  EXPECT_EQ(optionValues(*form),
            (std::vector<std::string>{"无关或不确定", "配偶", "子女", "父母", "亲属"}));
  EXPECT_EQ(panel->listView()->numberOfRowsInSection(0), 5);
  // Index 4 is the last row of the shortened list, and the relation taken must be the one shown
  // there.
  panel->didSelectRowAtIndexPath(*panel->listView(), {0, 4});
  driver.settle();
  EXPECT_EQ(form->relation(), "亲属");
  EXPECT_FALSE(form->beiBaoV()->isHidden());
}

// Refused, the pre-collection form says why over its fields, and its retry
// builds the rows.
TEST_F(PremiumTrial, PreCollectionDefinitionRefusedSaysWhyAndTheRetryBuildsTheForm) {
  // The refusal is set before the push, since the form asks for its definition when pushed, and it
  // holds for one request so that the retry succeeds. It brings its own message, which the form
  // must show as the reason.
  sim().setFault(
      {{"serviceCode", "5043"}, {"fault", "refuse"}, {"message", "该产品暂停预收"}, {"times", 1}});
  auto form = push<DepositPremiumDetailViewController>(11148, "稳盈两全保险(万能型)");
  ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*form, "该产品暂停预收",
                                                    std::vector<std::string>{"该产品暂停预收"}));
  ASSERT_TRUE(form->defineObj());
  EXPECT_EQ(form->planV()->frame().height(), 50 * 6 + 37);
  ASSERT_TRUE(form->row(0));
  // A row that belongs to a window is really part of what is shown; a row built but never added to
  // the form would have none.
  EXPECT_TRUE(form->row(0)->window()) << "the rows are on the form";
}

}  // namespace
}  // namespace premiumtest
