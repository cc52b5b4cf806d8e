// The service tab against agentsim: the sections the module list allows,
// opening and closing them, the screens the rows and headers open, the two
// quick searches and the keyboard lift.
#include <cmath>
#include <filesystem>
#include <map>

#include "account/personals_home_view_controller.h"
#include "account/question_view_controller.h"
#include "account_fixture.h"
#include "kit/no_modules_note.h"
#include "platform/foundation/app_paths.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "probe_screens.h"
#include "support/failed_answers.h"
#include "support/screen_fixture.h"
#include "support/text_geometry.h"

namespace {

using accounttest::ProbeScreen;
using nlohmann::json;

// agent01's first own application and first policy.
constexpr const char* kApplicationNumber = "10202600100231";
constexpr const char* kPolicyNumber = "88610020260000";

class ServiceTab : public accounttest::AccountScreenTest {
 public:
  static void SetUpTestSuite() {
    AccountScreenTest::SetUpTestSuite();
    accounttest::registerProbes({"ChengBaoStatusViewController", "BaoDanSearchViewController",
                                 "HuiFangResultViewController", "HuiFangFanKuiViewController",
                                 "BaoDanDetailViewController", "BaoDanJiaoFeiViewController",
                                 "CouponViewController"});
  }

 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    tab = openScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
    ASSERT_TRUE(tab);
    driver.settle();
  }
  void tapHeader(const char* title) {
    ASSERT_TRUE(driver.tapText(title)) << driver.dump();
    driver.settle();
  }
  int rows(const char* title) {
    const auto& titles = tab->showListArr();
    auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end()) return -1;
    return tab->tableV()->numberOfRowsInSection(static_cast<int>(it - titles.begin()));
  }
  std::shared_ptr<ProbeScreen> probeOnTop() {
    return std::dynamic_pointer_cast<ProbeScreen>(topOfStack());
  }
  std::shared_ptr<platform::ui::TextField> field(const char* outlet) {
    return std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(outlet));
  }
  void backToTab() {
    stack()->popToViewController(tab, false);
    driver.settle();
  }
  std::shared_ptr<PersonalSHomeViewController> tab;
};

TEST_F(ServiceTab, Agent01SeesFiveSectionsUnderTheUserHeader) {
  EXPECT_EQ(tab->showListArr(),
            (std::vector<std::string>{"承保进度", "缴费查询", "回访管理", "问题件管理", "优惠券"}));
  EXPECT_EQ(tab->title(), "服务");
  EXPECT_EQ(tab->tableV()->frame().y(), 150);
  EXPECT_EQ(tab->tableV()->numberOfSections(), 5);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(tab->tableV()->numberOfRowsInSection(s), 0);
  // The demo agent with gifted insurance reaches the wallet by a tap.
  tapHeader("优惠券");
  auto probe = probeOnTop();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->className, "CouponViewController");
  backToTab();
  // Only the opening headers carry the mark.
  ASSERT_TRUE(tab->header(2) && tab->header(3));
  EXPECT_FALSE(tab->header(2)->arrowImageV()->isHidden());
  EXPECT_TRUE(tab->header(3)->arrowImageV()->isHidden());
}

TEST_F(ServiceTab, ASectionOpensToItsTwoRowsAndClosesAgain) {
  tapHeader("回访管理");
  EXPECT_EQ(rows("回访管理"), 2);
  EXPECT_EQ(rows("承保进度"), 0);
  EXPECT_EQ(tab->header(2)->markName(), "CloseCell");
  EXPECT_TRUE(driver.findByText("回访结果查询"));
  EXPECT_TRUE(driver.findByText("预约回访反馈"));
  tapHeader("承保进度");
  EXPECT_EQ(rows("承保进度"), 2);
  EXPECT_EQ(rows("回访管理"), 2) << "the other sections keep their state";
  tapHeader("回访管理");
  EXPECT_EQ(rows("回访管理"), 0);
  EXPECT_EQ(tab->header(2)->markName(), "OpenCell");
  EXPECT_FALSE(driver.findByText("回访结果查询"));
}

TEST_F(ServiceTab, RowsAndPushingHeadersOpenTheirScreens) {
  struct Case {
    const char* section;
    const char* row;
    const char* screen;
  };
  const Case cases[] = {
      {"承保进度", "按条件查询", "ChengBaoStatusViewController"},
      {"缴费查询", "按条件查询", "BaoDanSearchViewController"},
      {"回访管理", "回访结果查询", "HuiFangResultViewController"},
      {"回访管理", "预约回访反馈", "HuiFangFanKuiViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    if (rows(c.section) == 0) tapHeader(c.section);
    // The section's own caption row (two sections say "按条件查询").
    auto texts = driver.findAll([&](const platform::ui::View& v) {
      auto* label = dynamic_cast<const platform::ui::Label*>(&v);
      return label && label->text() == c.row && !label->isHidden();
    });
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(driver.tap(texts.back()));
    driver.settle();
    auto probe = probeOnTop();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->className, c.screen);
    backToTab();
    tapHeader(c.section);  // closed again: the next caption is unambiguous
  }
  // "问题件管理" pushes a new problem-case screen at every tap and never opens.
  for (int i = 0; i < 2; ++i) {
    tapHeader("问题件管理");
    EXPECT_TRUE(std::dynamic_pointer_cast<QuestionViewController>(topOfStack()));
    settleRequests();
    backToTab();
  }
  EXPECT_FALSE(tab->header(3)->isOpen());
  EXPECT_EQ(rows("问题件管理"), 0);
}

TEST_F(ServiceTab, QuickSearchesHandTheAnswerAndTheirBodyToTheDetail) {
  struct Case {
    const char* section;
    const char* field;
    const char* button;
    const char* code;
    const char* key;
    const char* detail;
    std::string number;
  };
  // A policy of agent01 comes from the payment query's demo data.
  const Case cases[] = {
      {"承保进度", "applicationField", "applicationSearch", "5059", "sendCode",
       "BaoDanDetailViewController", kApplicationNumber},
      {"缴费查询", "policyField", "policySearch", "5064", "policyCode",
       "BaoDanJiaoFeiViewController", kPolicyNumber},
  };
  // Searched by the row's button, or by Return in the field.
  for (const bool byReturn : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.code) + (byReturn ? " by Return" : " by its button"));
      sim().clearRequests();
      tapHeader(c.section);
      field(c.field)->setText("");
      ASSERT_TRUE(driver.typeInto(field(c.field), c.number));
      if (byReturn)
        ASSERT_TRUE(driver.pressReturn());
      else
        ASSERT_TRUE(driver.tap(driver.findByOutlet(c.button))) << driver.dump();
      settleRequests();
      driver.settle();
      ASSERT_TRUE(alertMessages().empty()) << alertMessages().front();
      auto probe = probeOnTop();
      ASSERT_TRUE(probe);
      EXPECT_EQ(probe->className, c.detail);
      EXPECT_EQ(probe->setup["isSingle"], true);
      EXPECT_EQ(probe->setup["parameterDic"], (json{{c.key, c.number}}));
      EXPECT_EQ(probe->setup["resouceDic"]["code"], "200");
      const auto bodies = receivedBodies(c.code);
      ASSERT_EQ(bodies.size(), 1u);
      EXPECT_EQ(bodies[0][c.key], c.number);
      EXPECT_EQ(bodies[0]["userId"], session().userId().value_or(""));
      EXPECT_TRUE(bodies[0].contains("password"));
      backToTab();
      tapHeader(c.section);
    }
}

TEST_F(ServiceTab, QuickSearchRefusalsBlanksAndTheReturnKey) {
  tapHeader("承保进度");
  tapHeader("缴费查询");
  // An unknown number: the server's text, nothing pushed.
  ASSERT_TRUE(driver.typeInto(field("applicationField"), "99999999"));
  ASSERT_TRUE(driver.tap(driver.findByOutlet("applicationSearch")));
  settleRequests();
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"未查询到该投保单"});
  dismissAlerts();
  EXPECT_EQ(topOfStack(), tab);

  // Empty or blank fields: the same alert for both searches, nothing sent.
  sim().clearRequests();
  field("applicationField")->setText("   ");
  for (const char* button : {"applicationSearch", "policySearch"}) {
    ASSERT_TRUE(driver.tap(driver.findByOutlet(button)));
    settleRequests();
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"请输入保单号"})) << button;
    dismissAlerts();
  }
  EXPECT_TRUE(receivedCodes().empty());

  // The number goes as typed, blanks kept.
  field("policyField")->setText(" 88610020260000 ");
  ASSERT_TRUE(driver.tap(driver.findByOutlet("policySearch")));
  settleRequests();
  driver.settle();
  ASSERT_EQ(receivedBodies("5064").size(), 1u);
  EXPECT_EQ(receivedBodies("5064")[0]["policyCode"], " 88610020260000 ");
  dismissAlerts();

  // The return key closes the keyboard and searches: a blank field says so.
  sim().clearRequests();
  field("applicationField")->setText("");
  ASSERT_TRUE(driver.typeInto(field("applicationField"), " "));
  ASSERT_TRUE(driver.pressReturn());
  settleRequests();
  EXPECT_EQ(alertMessages(), (std::vector<std::string>{"请输入保单号"}));
  dismissAlerts();
  EXPECT_TRUE(receivedCodes().empty());
  EXPECT_FALSE(field("applicationField")->isFirstResponder());
}

// A search that does not come says why in an alert; the tab stays and keeps
// the number typed.
TEST_F(ServiceTab, AQuickSearchDroppedOrUnreadableSaysWhy) {
  tapHeader("承保进度");
  for (const auto& row : testsupport::failedAnswers("网络异常", {"Dropped", "Unreadable"})) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5059")));
    field("applicationField")->setText(kApplicationNumber);
    ASSERT_TRUE(driver.tap(driver.findByOutlet("applicationSearch")));
    settleRequests();
    driver.settle();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    dismissAlerts();
    EXPECT_EQ(topOfStack(), tab);
    EXPECT_EQ(field("applicationField")->text(), kApplicationNumber);
  }
}

TEST_F(ServiceTab, EachQuickSearchKeepsItsOwnTextBesideTheMagnifier) {
  tapHeader("承保进度");
  auto application = field("applicationField");
  ASSERT_TRUE(application);
  // The field starts right of the picture's left cap, where its magnifier is.
  auto cell = application->superview();
  ASSERT_TRUE(cell);
  for (const auto& v : cell->subviews())
    if (auto picture = std::dynamic_pointer_cast<platform::ui::ImageView>(v);
        picture && !picture->isHidden() && picture->image()) {
      EXPECT_GE(application->frame().x(), picture->frame().x() + 22);
    }
  ASSERT_TRUE(driver.typeInto(application, "300100"));
  application->resignFirstResponder();
  tapHeader("承保进度");
  tapHeader("缴费查询");
  ASSERT_TRUE(field("policyField"));
  EXPECT_EQ(field("policyField")->text(), "");
  sim().clearRequests();
  ASSERT_TRUE(driver.tap(driver.findByOutlet("policySearch")));
  settleRequests();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请输入保单号"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5064").empty()) << "the other search's number is not sent";

  ASSERT_TRUE(driver.typeInto(field("policyField"), kPolicyNumber));
  field("policyField")->resignFirstResponder();
  tapHeader("承保进度");
  EXPECT_EQ(field("applicationField")->text(), "300100");
  EXPECT_EQ(field("policyField")->text(), kPolicyNumber);

  // A pushed screen and back: both numbers are still there.
  auto texts = driver.findAll([&](const platform::ui::View& v) {
    auto* label = dynamic_cast<const platform::ui::Label*>(&v);
    return label && label->text() == "按条件查询" && !label->isHidden();
  });
  ASSERT_FALSE(texts.empty());
  ASSERT_TRUE(driver.tap(texts.front()));
  driver.settle();
  ASSERT_TRUE(probeOnTop());
  backToTab();
  EXPECT_EQ(field("applicationField")->text(), "300100");
  EXPECT_EQ(field("policyField")->text(), kPolicyNumber);
}

// A search field being edited stays above the keys, below its section's
// title, and nothing lies over the table: it scrolls the field's row into
// the part the keys leave under the user header (568 points), or takes the
// header's place while the header steps aside (480 points), and all goes
// back when the keyboard goes.
TEST_F(ServiceTab, TheTableScrollsTheEditedFieldAboveTheKeysUnderTheHeader) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    useScreenHeight(height);
    stack()->popToRootViewControllerAnimated(false);
    tab = openScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
    ASSERT_TRUE(tab);
    driver.settle();
    tapHeader("承保进度");
    tapHeader("缴费查询");
    // The user header, as the tab controller lays it over the band.
    auto header = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 320, 150));
    header->setBackgroundColor(platform::ui::Color::whiteColor());
    tab->view()->addSubview(header);
    for (const char* outlet : {"applicationField", "policyField"}) {
      SCOPED_TRACE(outlet);
      // The second field may lie below what the table shows above the keys
      // while the first is edited: a person scrolls to it.
      if (!field(outlet)) {
        tab->tableV()->setContentOffset(tab->tableV()->maximumContentOffset());
        driver.settle();
      }
      auto edited = field(outlet);
      ASSERT_TRUE(edited);
      ASSERT_TRUE(edited->becomeFirstResponder());
      driver.settle();
      const auto& keyboard = platform::ui::Keyboard::shared();
      ASSERT_TRUE(keyboard.isVisible());
      EXPECT_TRUE(tab->isAlreadyUp());
      if (height >= 568) EXPECT_EQ(tab->tableV()->frame().y(), 150);
      EXPECT_TRUE(header->isHidden() ||
                  header->frame().intersection(tab->tableV()->frame()).isEmpty())
          << "the table lies under the user header";
      const auto table = tab->tableV()->convertRect(tab->tableV()->bounds(), nullptr);
      const auto at = edited->convertRect(edited->bounds(), nullptr);
      EXPECT_GE(at.minY(), table.minY() + PersonalSHomeViewController::kRowHeight - 5)
          << "the field is under its section's title";
      EXPECT_LE(at.maxY(), keyboard.frame().y()) << "the field is under the keys";
      auto search = driver.findByOutlet(
          std::string(outlet) == "applicationField" ? "applicationSearch" : "policySearch");
      ASSERT_TRUE(search);
      const auto button = search->convertRect(search->bounds(), nullptr);
      EXPECT_LE(button.maxY(), keyboard.frame().y()) << "its search button is under the keys";
    }
    // The keyboard going away gives the table its room back.
    field("policyField")->resignFirstResponder();
    driver.settle();
    EXPECT_FALSE(tab->isAlreadyUp());
    EXPECT_EQ(tab->tableV()->frame().y(), 150);
    EXPECT_EQ(tab->tableV()->contentInset().bottom, 0);
    EXPECT_FALSE(header->isHidden());
    header->removeFromSuperview();
  }
}

// With its sections open, the list stays where the agent scrolled it once
// a quick-search field has been edited and the keys have gone, at 568 and
// 480 points: at its end, inside a section's rows and at a section's title.
TEST_F(ServiceTab, TheListStaysWhereTheAgentScrolledItOnceAFieldIsEdited) {
  for (const double height : {568.0, 480.0}) {
    useScreenHeight(height);
    stack()->popToRootViewControllerAnimated(false);
    tab = openScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
    ASSERT_TRUE(tab);
    driver.settle();
    // From the bottom up: each header tapped stays where it was.
    tapHeader("回访管理");
    tapHeader("缴费查询");
    tapHeader("承保进度");
    auto table = tab->tableV();
    const double end = table->maximumContentOffset().y;
    ASSERT_GT(end, 2 * PersonalSHomeViewController::kRowHeight) << "the list is too short";
    const double sectionOne = table->rectForSection(1).minY();
    int edited = 0;
    for (const double scrolled : {end, PersonalSHomeViewController::kRowHeight + 20, sectionOne}) {
      for (const char* outlet : {"applicationField", "policyField"}) {
        SCOPED_TRACE(std::to_string(height) + " pt, scrolled to " + std::to_string(scrolled) +
                     ", " + outlet);
        table->setContentOffset({0, std::min(scrolled, end)});
        driver.settle();
        const auto before = table->contentOffset();
        // Only a field a finger reaches where the list rests.
        auto input = field(outlet);
        if (!input || !input->isVisibleOnScreen()) continue;
        const auto at = input->convertRect(input->bounds(), nullptr);
        auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
        if (!hit || !hit->isDescendantOf(input.get())) continue;
        ASSERT_TRUE(driver.tap(input));
        driver.settle();
        ASSERT_TRUE(platform::ui::Keyboard::shared().isVisible());
        ASSERT_TRUE(driver.typeText("1"));
        // Return searches too: its refusal is answered first.
        ASSERT_TRUE(driver.pressReturn());
        settleRequests();
        driver.settle();
        dismissAlerts();
        ASSERT_FALSE(platform::ui::Keyboard::shared().isVisible());
        EXPECT_EQ(table->contentOffset(), before) << "the list moved from where it was scrolled";
        input->setText("");
        ++edited;
      }
    }
    EXPECT_GE(edited, 3) << height << " pt: too few fields were reached";
  }
}

// Pixels of a picture within `rect` (points) of about `colour`.
int pixelsOfColour(const platform::ui::Image& picture, const platform::ui::Rect& rect,
                   const platform::ui::Color& colour) {
  const double s = picture.scale();
  int count = 0;
  for (int y = static_cast<int>(rect.minY() * s); y < static_cast<int>(rect.maxY() * s); ++y)
    for (int x = static_cast<int>(rect.minX() * s); x < static_cast<int>(rect.maxX() * s); ++x) {
      const auto p = picture.pixelAt(x, y);
      if (std::abs(p.red - colour.red) + std::abs(p.green - colour.green) +
              std::abs(p.blue - colour.blue) <
          0.15)
        ++count;
    }
  return count;
}

// The tab's picture with "承保进度" open, read back from its PNG file, shows
// what the tab holds where it holds it: every text in its own colour inside
// its box, and the open section's caption row between its header and the
// next section's.
TEST_F(ServiceTab, TheSnapshotShowsTheOpenSectionsRowsWhereTheTabHasThem) {
  tapHeader("承保进度");
  auto& root = *tab->view();
  const auto path = platform::AppPaths::shared().dataDir() / "service-tab-open.png";
  ASSERT_TRUE(platform::render::writeSnapshot(root, path));
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    platform::render::writeSnapshot(root, std::filesystem::path(dir) / path.filename());
  }
  const double scale = platform::ui::Screen::main().scale();
  const auto picture = platform::ui::Image::fromFile(path, scale);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelWidth(), std::lround(root.bounds().width() * scale));
  EXPECT_EQ(picture->pixelHeight(), std::lround(root.bounds().height() * scale));

  std::map<std::string, platform::ui::Rect> boxes;
  for (const auto& text : screentest::drawnTexts(root)) {
    if (!root.bounds().contains(text.rect)) continue;  // out of the picture
    SCOPED_TRACE(text.label->text());
    EXPECT_GT(pixelsOfColour(*picture, text.rect, text.label->textColor()), 0);
    boxes.emplace(text.label->text(), text.rect);
  }
  ASSERT_TRUE(boxes.count("承保进度") && boxes.count("按条件查询") && boxes.count("缴费查询"));
  EXPECT_LE(boxes["承保进度"].maxY(), boxes["按条件查询"].minY());
  EXPECT_LE(boxes["按条件查询"].maxY(), boxes["缴费查询"].minY());
}

// The same tab for another demo agent, signed in for its suite.
template <const char* User, const char* Password>
class ServiceTabOf : public ServiceTab {
 public:
  static void SetUpTestSuite() {
    userName = User;
    password = Password;
    ServiceTab::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ServiceTab::TearDownTestSuite();
    userName = "agent01";
    password = "123456";
  }
};

// agent03's sign-in answer carries no module list: every section shows.
constexpr char kAgent03[] = "agent03";
constexpr char kAgent03Password[] = "111111";
using ServiceTabWithoutModuleList = ServiceTabOf<kAgent03, kAgent03Password>;

TEST_F(ServiceTabWithoutModuleList, ShowsAllFiveAndTheCouponHeaderPushesTheWallet) {
  EXPECT_EQ(tab->showListArr(),
            (std::vector<std::string>{"承保进度", "缴费查询", "回访管理", "问题件管理", "优惠券"}));
  for (int i = 0; i < 2; ++i) {
    tapHeader("优惠券");
    auto probe = probeOnTop();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->className, "CouponViewController");
    backToTab();
  }
  EXPECT_FALSE(tab->header(4)->isOpen());
  EXPECT_TRUE(tab->header(4)->arrowImageV()->isHidden());
  EXPECT_FALSE(driver.findByText(kit::kNoModulesText));
}

// agent02's module list holds none of the five codes.
constexpr char kAgent02[] = "agent02";
constexpr char kAgent02Password[] = "654321";
using ServiceTabWithoutServices = ServiceTabOf<kAgent02, kAgent02Password>;

// A tab without a section says that nothing is open to the account, where
// the sections would be, under the user header.
void expectNoSectionsAndTheWord(PersonalSHomeViewController& tab,
                                platform::ui::TestDriver& driver) {
  EXPECT_TRUE(tab.showListArr().empty());
  EXPECT_EQ(tab.tableV()->numberOfSections(), 0);
  auto note = driver.findByText(kit::kNoModulesText);
  ASSERT_TRUE(note);
  EXPECT_TRUE(driver.isShowingText(kit::kNoModulesText));
  const auto at = note->convertRect(note->bounds(), nullptr);
  EXPECT_GE(at.minY(), PersonalSHomeViewController::kHeaderTop);
}

TEST_F(ServiceTabWithoutServices, ShowsNoSectionAndSaysSo) {
  expectNoSectionsAndTheWord(*tab, driver);
}

// agent04's module list is empty: no function is open to the account.
constexpr char kAgent04[] = "agent04";
constexpr char kAgent04Password[] = "222222";
using ServiceTabWithAnEmptyModuleList = ServiceTabOf<kAgent04, kAgent04Password>;

TEST_F(ServiceTabWithAnEmptyModuleList, ShowsNoSectionAndSaysSo) {
  expectNoSectionsAndTheWord(*tab, driver);
}

}  // namespace
