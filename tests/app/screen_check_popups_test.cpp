// Registered screens with their pop-ups, sheets, pickers and overlays open,
// and in the states a person reaches by hand (a list pulled to its end, a
// field being edited), looked at by the screen check: the front layer reads
// and works, and every allowance named for one of these states is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/click_image.h"
#include "kit/net_activity.h"
#include "kit/popover_list_panel.h"
#include "manage/my_concession_view_controller.h"
#include "messages/message_list_screen.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_navigation.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/web/web_view.h"
#include "premium/deposit_premium_detail_view_controller.h"
#include "premium/deposit_premiun_result_view.h"
#include "premium/kx_build_result_view.h"
#include "premium/kx_calculation_view_controller.h"
#include "premium/kx_inscuranbuild_view.h"
#include "screen_check_table.h"
#include "service/codec/json_values.h"
#include "service/data/reference_models.h"
#include "service/request/service_codes.h"

namespace {

class PopUps : public apptest::ScreenCheckTable {
 protected:
  // Pulls the screen's list up past its end until it has loaded every page:
  // a last pull brings no more rows, and the list rests at its end.
  void pullToTheEnd() {
    auto tables = driver.findAllOf<platform::ui::TableView>();
    ASSERT_FALSE(tables.empty()) << "no list to pull";
    auto table = tables.front();
    auto pull = [&] {
      driver.drag(table, 0, -400);
      driver.settle();
      settleRequests();
      driver.settle();
    };
    for (int i = 0; i < 4; ++i) pull();
    const double loaded = table->contentSize().height;
    pull();
    EXPECT_EQ(table->contentSize().height, loaded) << "the list had more pages to load";
    const double end = table->contentSize().height - table->bounds().height();
    ASSERT_GT(end, 0) << "the list does not reach past the screen";
    table->setContentOffset({0, end});
    driver.settle();
    EXPECT_NEAR(table->contentOffset().y, end, 1) << "the list is not at its end";
  }
  // The keys are up for the input, which is what they type into.
  void expectKeysFor(const platform::ui::ViewPtr& input) {
    const auto& keyboard = platform::ui::Keyboard::shared();
    EXPECT_TRUE(keyboard.isVisible()) << "no keys came up";
    EXPECT_TRUE(input && dynamic_cast<platform::ui::View*>(keyboard.currentInput()) == input.get())
        << "the keys type into something else";
  }
  // Confirms the gift's alert: the form goes back to what opened it, here
  // the stand-in page at the stack's root, which is given a caption as a
  // screen of the application would show one (an empty page is a blank
  // screen to the check).
  void confirmTheGift() {
    tapAndSettle("确定");
    ASSERT_EQ(topOfStack(), stack()->viewControllers().front()) << "the form did not go back";
    auto caption = std::make_shared<platform::ui::Label>(platform::ui::Rect(20, 100, 280, 24));
    caption->setText("客户列表");
    caption->setTextColor(platform::ui::Color::blackColor());
    topOfStack()->view()->addSubview(caption);
    driver.settle();
  }
  // Whatever is being edited ends, and the keyboard goes with what the
  // forms added to it.
  void endEditing() {
    if (auto window = host->window()) window->endEditing(true);
    driver.settle();
  }
  // The first coupon of the wallet's shown list that has some left to give,
  // which opens the chooser of its recipient (one with none left says so and
  // opens nothing).
  void tapFirstCoupon() {
    auto coupon = driver.findFirst([](const platform::ui::View& v) {
      if (v.outletName() != "bgButton" || !v.isVisibleOnScreen() || !v.superviewPtr()) return false;
      for (const auto& part : v.superviewPtr()->subviews())
        if (part->displayedText().starts_with("还剩0张")) return false;
      return true;
    });
    ASSERT_TRUE(coupon);
    ASSERT_TRUE(driver.tap(coupon));
    driver.settle();
  }
  // The customer book's row of the person, which opens their detail.
  void openCustomer(std::string_view name) {
    driver.tap(driver.findByText(name));
    driver.settle();
    settleRequests();
    driver.settle();
    auto top = topOfStack();
    ASSERT_TRUE(top);
    EXPECT_EQ(platform::ui::readableTypeName(typeid(*top)), "Revison_DetailCustomerController");
  }
  // A library document that has a body and no attachment.
  std::string documentWithoutAttachments() {
    const auto list =
        ask(service::codes::kLibraryDocuments, {{"docsType", "2103"}, {"pageNo", "1"}});
    for (const auto& document : service::member(list, "docsList")) {
      const std::string id = service::textValue(service::member(document, "docsId"));
      const auto detail = ask(service::codes::kLibraryDocument, {{"docsId", id}});
      const auto& doc = service::member(detail, "doc");
      const auto& attached = service::member(doc, "attachList");
      if (doc.contains("content") && (!attached.is_array() || attached.empty())) return id;
    }
    ADD_FAILURE() << "every document has attachments";
    return "";
  }
  // Types into a row of the form.
  void typeRow(KXCalculationViewController& form, size_t i, const char* text) {
    auto row = form.row(i);
    auto field =
        row ? std::dynamic_pointer_cast<platform::ui::TextField>(row->publicView()) : nullptr;
    ASSERT_TRUE(field) << "row " << i << " takes no typing";
    typeField(form, field, text);
  }
  void typeField(KXCalculationViewController& form,
                 const std::shared_ptr<platform::ui::TextField>& field, const char* text) {
    reveal(form, field);
    field->setText("");
    ASSERT_TRUE(driver.typeInto(field, text) && driver.pressReturn()) << text;
    driver.settle();
  }
  // Taps a row of choices and takes the one named from its pick list.
  void choose(KXCalculationViewController& form, const platform::ui::ViewPtr& opener,
              const std::string& value) {
    ASSERT_TRUE(opener);
    reveal(form, opener);
    ASSERT_TRUE(driver.tap(opener)) << value;
    driver.settle();
    auto panel = form.pickList();
    ASSERT_TRUE(panel) << "no pick list for " << value;
    const auto& options = form.newvalueList();
    int chosen = -1;
    for (size_t k = 0; k < options.size(); ++k)
      if (options[k]->value == value) chosen = static_cast<int>(k);
    ASSERT_GE(chosen, 0) << value << " is not offered";
    panel->didSelectRowAtIndexPath(*panel->listView(), {0, chosen});
    driver.settle();
  }
  void calculate(KXCalculationViewController& form, const platform::ui::ViewPtr& button) {
    reveal(form, button);
    ASSERT_TRUE(driver.tap(button));
    settleRequests();
    driver.settle();
  }
  // The trial form filled in as a person fills it and calculated.
  void fillTrial() {
    auto form = std::dynamic_pointer_cast<KXCalculationViewController>(topOfStack());
    ASSERT_TRUE(form) << "no trial form";
    typeRow(*form, 0, "30");
    choose(*form, form->row(1), "女");
    choose(*form, form->row(2), "30年");
    choose(*form, form->row(3), "20年交");
    typeRow(*form, 4, "100000");
    calculate(*form, form->calculateButton());
    EXPECT_TRUE(driver.find<KXBuildResultView>()) << "no trial result";
  }
  // The pre-collection form filled in for 王芳 as a person fills it and
  // calculated: its result comes up over the form.
  void fillPreCollection() {
    auto form = std::dynamic_pointer_cast<DepositPremiumDetailViewController>(topOfStack());
    ASSERT_TRUE(form) << "no pre-collection form";
    typeField(*form, form->touBaoNameTF(), "王芳");
    typeField(*form, form->touBaoCertiCodeTF(), "110105198503152321");
    typeField(*form, form->touBaoMobileTF(), "13812345678");
    reveal(*form, form->relationsBtn());
    ASSERT_TRUE(driver.tap(form->relationsBtn()));
    driver.settle();
    ASSERT_TRUE(form->pickList()) << "no relation list";
    form->pickList()->didSelectRowAtIndexPath(*form->pickList()->listView(), {0, 5});  // 本人
    driver.settle();
    choose(*form, form->row(2), "20年");
    choose(*form, form->row(3), "趸交");
    // The occupation as its picker hands it back.
    form->row(5)->onclickviewTypeChoose();
    driver.settle();
    auto job = JobModel::model();
    job->jobCode = "0001001";
    job->jobName = "机关内勤";
    platform::NotificationCenter::defaultCenter().post(KXInscuranbuildView::kJobChosen, job);
    driver.settle();
    form->navigationController()->popToViewController(form, false);
    driver.settle();
    typeRow(*form, 4, "100000");
    calculate(*form, form->buyBtn());
    EXPECT_TRUE(driver.findFirst([](const platform::ui::View& v) {
      return dynamic_cast<const DepositPremiunResultView*>(&v) && v.isVisibleOnScreen();
    })) << "no pre-collection result";
  }
  // A gift from the 新客户 form on a device that sends no texts: the success
  // and the word that the text was copied, in one alert.
  void giveWithoutTexts() {
    auto fields = driver.findAllOf<platform::ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.typeInto(fields[0], "周婷");
    driver.typeInto(fields[1], "15800000000");
    tapAndSettle("赠送");
    auto alert = driver.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "赠送成功，此设备无法发送短信，短信内容已复制");
  }
  // Scrolls the form so that the view shows, as a person would.
  void reveal(KXCalculationViewController& form, const platform::ui::ViewPtr& view) {
    const auto inScroll = view->convertRect(view->bounds(), form.scrObj().get());
    const double visible = form.scrObj()->bounds().height();
    if (inScroll.y() < form.scrObj()->contentOffset().y ||
        inScroll.maxY() > form.scrObj()->contentOffset().y + visible)
      form.scrObj()->setContentOffset({0, std::max(0.0, inScroll.maxY() - visible)});
    driver.settle();
  }
};

struct Row {
  const char* state;  // as the allowances name it
  const char* className;
  std::function<void()> open;
  bool popUp = true;                 // a new front layer opens (not a state of the screen itself)
  std::function<void()> close = {};  // what lets the screen go afterwards
  std::function<nlohmann::json()> setup = {};  // else what the opener hands it
  double height = 0;                           // the screen's height, when not the usual
};

TEST_F(PopUps, TheFrontLayerReadsAndWorks) {
  const std::vector<Row> rows = {
      {"drop-down list", "GetRecordsController", [this] { tapAndSettle("赠送记录"); }},
      {"quantity list", "BuyInsuranceController", [this] { tapAndSettle("请选择"); }},
      {"product group opened", "KXInsuranceViewController", [this] { tapAndSettle("意外险"); },
       false},
      {"share panel", "ProductDetailViewController", [this] { tapAndSettle("推荐给客户"); }},
      {"action sheet", "MoreViewController", [this] { tapAndSettle("上传头像"); }},
      {"photo picker", "MoreViewController",
       [this] {
         tapAndSettle("上传头像");
         tapAndSettle("相册");
       }},
      {"list pulled to its end", "PurchaseRecordsController", [this] { pullToTheEnd(); }, false},
      // The chooser rises within the wallet's own view.
      {"recipient chooser", "CouponViewController",
       [this] {
         tapFirstCoupon();
         auto caption = driver.findByText("新客户");
         EXPECT_TRUE(caption && caption->isVisibleOnScreen());
       },
       false},
      {"contact picker", "CouponViewController",
       [this] {
         tapFirstCoupon();
         // The chooser's picture above its caption.
         auto caption = driver.findByText("通讯录");
         ASSERT_TRUE(caption);
         const auto at = caption->convertRect(caption->bounds(), nullptr);
         ASSERT_TRUE(driver.tapAt({at.midX(), at.minY() - 20}));
         driver.settle();
       }},
      {"text composer", "NewCustomerController",
       [this] {
         // A phone's composer (this machine sends no texts: it says so in an alert).
         platform::Settings::shared().set(platform::setting::kCanSendText, "1");
         auto fields = driver.findAllOf<platform::ui::TextField>();
         ASSERT_GE(fields.size(), 2u);
         driver.typeInto(fields[0], "周婷");
         driver.typeInto(fields[1], "15800000000");
         tapAndSettle("赠送");
       },
       true,
       // The form keeps itself while its composer shows.
       [this] {
         tapAndSettle("取消");
         platform::Settings::shared().set(platform::setting::kCanSendText, "0");
       }},
      {"gift on a device without texts", "NewCustomerController", [this] { giveWithoutTexts(); },
       true,
       // The form has gone back to what opened it.
       [this] { confirmTheGift(); }},
      {"gift on a device without texts, 480 pt",
       "NewCustomerController",
       [this] { giveWithoutTexts(); },
       true,
       [this] { confirmTheGift(); },
       {},
       480},
      {"date picker", "Revision_AddCustomerController", [this] { tapAndSettle("生日(必填)"); }},
      {"choice list", "Revision_AddCustomerController", [this] { tapAndSettle("证件类型"); }},
      {"visit appointment", "HuiFangResultViewController",
       [this] {
         // A holder's results, one of them a failed visit to book again.
         ASSERT_TRUE(driver.typeInto(driver.find<platform::ui::TextField>(), "王芳"));
         tapAndSettle("查询");
         auto book = driver.findFirst([](const platform::ui::View& v) {
           return v.displayedText() == "预约回访" && v.isVisibleOnScreen() &&
                  !v.gestureRecognizers().empty();
         });
         ASSERT_TRUE(book) << "no visit to book";
         ASSERT_TRUE(driver.tap(book));
         driver.settle();
       }},
      {"picture viewer", "MessAgeViewController",
       [this] {
         // The first picture of a message in the list opens the viewer.
         auto pictures = driver.findAllOf<ClickImage>();
         ASSERT_FALSE(pictures.empty()) << "no message of the list shows a picture";
         auto picture = pictures.front();
         // Scrolled into sight as a person scrolls to it.
         auto list = driver.find<platform::ui::TableView>();
         ASSERT_TRUE(list);
         const auto inList = picture->convertRect(picture->bounds(), list.get());
         list->setContentOffset({0, std::max(0.0, inList.y() - 100)});
         driver.settle();
         ASSERT_TRUE(driver.tap(picture));
         driver.settle();
         settleRequests();
         driver.settle();
         EXPECT_TRUE(ClickImage::currentViewerRoot()) << "the viewer did not open";
       }},
      {"trial result",
       "KXCalculationViewController",
       [this] { fillTrial(); },
       true,
       {},
       [] {
         return nlohmann::json{{"productId", 30412}, {"productName", "安康终身重大疾病保险"}};
       }},
      {"pre-collection result",
       "DepositPremiumDetailViewController",
       [this] { fillPreCollection(); },
       true,
       {},
       [] {
         return nlohmann::json{{"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}};
       }},
      {"feedback result", "HuiFangFanKuiViewController",
       [this] { tapAndSettle("待回访专员联系客户"); }},
      {"card being edited", "MyGreetingCardDetailViewController",
       [this] {
         tapAndSettle("修改");
         // The card's editor is up, its text being typed.
         auto editor = driver.findFirst([](const platform::ui::View& v) {
           return v.className() == "MyGreetingCardDetailModifyView" && v.isVisibleOnScreen();
         });
         EXPECT_TRUE(editor) << "no card editor";
         auto text = driver.find<platform::ui::TextView>();
         if (text && !text->isFirstResponder()) {
           driver.tap(text);
           driver.settle();
         }
         expectKeysFor(text);
       },
       false},
      {"card share panel", "MyGreetingCardDetailViewController", [this] { tapAndSettle("分享"); }},
      {"commission row opened", "MyConcessionViewController",
       [this] {
         tapAndSettle("税后应发");
         // The first group's header is open and its row is in the table.
         auto screen = std::dynamic_pointer_cast<MyConcessionViewController>(topOfStack());
         ASSERT_TRUE(screen);
         auto header = screen->headerOfGroup(0);
         ASSERT_TRUE(header);
         EXPECT_TRUE(header->isOpen()) << "the first group did not open";
         auto table = screen->listObj()->tableClass()->tableObj();
         EXPECT_EQ(table->numberOfRowsInSection(header->section()), 1);
         auto row = table->cellForRowAtIndexPath({header->section(), 0});
         EXPECT_TRUE(row && row->isVisibleOnScreen()) << "the group's row does not show";
       },
       false},
      {"user name being typed", "LoginViewController",
       [this] {
         auto field = driver.findByOutlet("usernameObj");
         ASSERT_TRUE(driver.typeInto(field, "agent01"));
         driver.settle();
         expectKeysFor(field);
       },
       false},
      {"messages being edited", "MessAgeViewController",
       [this] {
         auto bar = driver.find<platform::ui::NavigationBar>();
         ASSERT_TRUE(bar && bar->rightView());
         ASSERT_TRUE(driver.tap(bar->rightView()));
         driver.settle();
         auto list = std::dynamic_pointer_cast<MessageListScreen>(topOfStack());
         EXPECT_TRUE(list && list->editBool()) << "the list is not being edited";
       },
       false},
      {"customer detail", "Revision_MyCustomerController", [this] { openCustomer("韩雪"); }, false},
      {"customer detail scrolled", "Revision_MyCustomerController",
       [this] {
         openCustomer("韩雪");
         // The longer of the detail's two pages.
         tapAndSettle("详细信息");
         // Every list that runs past its bounds is scrolled to its end, and
         // stays there; the detail page is one.
         std::vector<std::pair<std::shared_ptr<platform::ui::ScrollView>, double>> scrolled;
         for (const auto& list : driver.findAllOf<platform::ui::ScrollView>()) {
           const double end = list->contentSize().height - list->bounds().height();
           if (list->isVisibleOnScreen() && end > 0) {
             list->setContentOffset({0, end});
             scrolled.emplace_back(list, end);
           }
         }
         driver.settle();
         EXPECT_FALSE(scrolled.empty()) << "nothing on the detail scrolls";
         for (const auto& [list, end] : scrolled)
           EXPECT_EQ(list->contentOffset().y, end) << list->className();
       },
       false},
      {"document without attachments",
       "KnowledgeDetailViewController",
       [this] {
         // Its body is read off the main loop.
         EXPECT_TRUE(waitFor([&] {
           auto page = driver.find<platform::ui::WebView>();
           return page && page->document() && !page->isLoading();
         }));
         driver.settle();
       },
       false,
       {},
       [this] {
         return nlohmann::json{{"docsId", documentWithoutAttachments()}};
       }},
      {"feedback being typed", "FeedbackViewController",
       [this] {
         auto text = driver.find<platform::ui::TextView>();
         ASSERT_TRUE(text);
         ASSERT_TRUE(driver.tap(text));
         driver.typeText("保全变更的进度能否在列表里显示");
         driver.settle();
         expectKeysFor(text);
       },
       false},
  };
  std::vector<std::string> findings;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    freshStack();
    if (row.height > 0) useScreenHeight(row.height);
    const nlohmann::json setup = row.setup ? row.setup() : openerSetupOf(row.className);
    ASSERT_TRUE(openAnswered(row.className, setup)) << row.className;
    const auto* screenLayer = frontLayerShown();
    row.open();
    const bool opened = frontLayerShown() != screenLayer;
    if (row.popUp) {
      EXPECT_TRUE(opened) << "nothing opened over " << row.className;
    }
    for (auto& line : checkShown(row.className, row.state)) findings.push_back(std::move(line));
    if (row.popUp && opened) {
      // Closed (as its cancel, or Escape, closes it), it leaves the screen
      // as it was: nothing of it stays over the screen.
      if (row.close)
        row.close();
      else
        EXPECT_TRUE(platform::render::performEscape()) << "nothing closed the " << row.state;
      driver.settle();
      // (A row's own close may end the screen too, as the composer's does.)
      const auto* left = frontLayerShown();
      if (!row.close)
        EXPECT_EQ(left, screenLayer)
            << "the " << row.state << " left "
            << (left ? left->className() : std::string("nothing")) << " over the screen";
      for (auto& line : checkShown(row.className, std::string(row.state) + " closed"))
        findings.push_back(std::move(line));
    }
    endEditing();
    dismissAlerts();
    settleRequests();
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
  for (const Row& row : rows) {
    const auto unmet = unmetAllowances(row.state);
    EXPECT_TRUE(unmet.empty()) << joined(unmet);
  }
}

// While a screen's first request is out, the loading overlay lies over the
// window: the back button under it is out of reach as meant, not a bar
// item of no size, and the overlay's own text reads.
TEST_F(PopUps, TheLoadingOverlayIsTheFrontLayer) {
  auto gate = platform::AnswerGate::forServiceCode(service::codes::kGiftOrders);
  auto screen = openScreen("PurchaseRecordsController");
  ASSERT_TRUE(screen);
  driver.settle();
  ASSERT_TRUE(session().netTip() && session().netTip()->isShowing());
  const auto findings = checkShown("PurchaseRecordsController", "loading overlay");
  EXPECT_TRUE(findings.empty()) << joined(findings);
  gate.open();
  settleRequests();
}

}  // namespace
