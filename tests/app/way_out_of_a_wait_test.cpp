// A way out of every wait: while a screen's answer stalls behind the
// loading overlay, the navigation bar's back item (tapped, or Escape) still
// leaves at once, the request going with the screen and no alert put up
// for it; what the screen shows stays covered meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kit/customer_view.h"
#include "kit/net_activity.h"
#include "kit/public_option_bar.h"
#include "kit/screen_registry.h"
#include "kit/ui_navigation_extends.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/render/discard_question.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web/web_view.h"
#include "registered_screen_test.h"
#include "service/request/net_work_shared_instance.h"

namespace apptest {
namespace {

using platform::ui::View;
using platform::ui::ViewPtr;

// A screen whose first answer is held: by its service code, or (a page) by
// a part of its address.
struct WaitRow {
  const char* className;
  const char* serviceCode = "";
  const char* urlPart = "";
  nlohmann::json setup = nullptr;  // null: what its opener hands it
};

enum class Way { TapBack, Escape };

// The loading overlays on show.
std::vector<std::shared_ptr<NetActivity>> overlaysOnShow(const platform::ui::TestDriver& driver) {
  std::vector<std::shared_ptr<NetActivity>> shown;
  for (auto& overlay : driver.findAllOf<NetActivity>())
    if (overlay->isShowing() && overlay->superview()) shown.push_back(overlay);
  return shown;
}

void PrintTo(const WaitRow& row, std::ostream* os) {
  *os << row.className;
}

// Whether a touch at the middle of the view reaches a loading overlay.
bool coveredByAnOverlay(const ViewPtr& view) {
  const auto middle = view->convertPoint({view->bounds().midX(), view->bounds().midY()}, nullptr);
  const auto hit = platform::ui::Application::shared().hitTest(middle);
  return hit && dynamic_cast<NetActivity*>(hit.get());
}

bool anyPageLoading(const ViewPtr& view) {
  if (auto web = std::dynamic_pointer_cast<platform::ui::WebView>(view); web && web->isLoading())
    return true;
  for (auto& sub : view->subviews())
    if (anyPageLoading(sub)) return true;
  return false;
}

// A screen left during a wait held at the gate, over the screen below it.
class LeavingAWait : public RegisteredScreenTest {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }

  std::vector<std::shared_ptr<NetActivity>> overlaysShown() const { return overlaysOnShow(driver); }

  ViewPtr backItem() {
    auto bar = stack()->navigationBar();
    if (auto left = bar->leftView()) return left;
    return bar->backButton();
  }

  // A plain screen to come back to, and the requests already out.
  void pushScreenBelow() {
    stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
    driver.settle();
    below = topOfStack();
    before = NetWorkSharedInstance::sharedInstance().pendingRequestCount();
  }

  // The wait shows (overlaid: its overlay up, the screen's content out of
  // reach under it); then takes the way back (the back item tapped, or
  // Escape): within a second the screen is gone, back on `below`, its
  // overlay, request and page with it, and nothing said.
  void leaveAndExpectItGone(Way way, platform::ui::ViewController& screen, bool overlaid = true) {
    if (overlaid) {
      ASSERT_FALSE(overlaysShown().empty()) << "no overlay over the wait";
      EXPECT_TRUE(coveredByAnOverlay(screen.view())) << "the content takes touches during the wait";
    }
    const double start = platform::RunLoop::main().now();
    if (way == Way::TapBack)
      EXPECT_TRUE(driver.tap(backItem())) << "the back item is covered";
    else
      EXPECT_TRUE(platform::render::performEscape()) << "Escape went nowhere";
    // Escape asks first where typed work would be thrown away (a form sent
    // and waited for): its 确定 is the way on.
    if (way == Way::Escape && platform::render::discardQuestionShown())
      EXPECT_TRUE(driver.tapAlertButton(platform::render::kDiscardConfirm));
    driver.wait(1.0);
    EXPECT_LE(platform::RunLoop::main().now() - start, 1.05);
    EXPECT_EQ(topOfStack(), below) << "still on the screen a second later";
    EXPECT_TRUE(overlaysShown().empty()) << "the overlay outlived the screen";
    EXPECT_EQ(NetWorkSharedInstance::sharedInstance().pendingRequestCount(), before)
        << "the request outlived the screen";
    EXPECT_FALSE(anyPageLoading(screen.view())) << "the page goes on loading";
    EXPECT_TRUE(alertMessages().empty());
  }

  // Once the held answer has come late: nothing said, and the screen let go.
  void expectSilentAndLetGo(const std::weak_ptr<platform::ui::ViewController>& gone) {
    EXPECT_TRUE(alertMessages().empty()) << "the late answer said something";
    EXPECT_TRUE(gone.expired()) << "the screen is still held after it left";
  }

  std::shared_ptr<platform::ui::ViewController> below;
  size_t before = 0;
};

class WayOutOfAWait : public LeavingAWait,
                      public testing::WithParamInterface<std::tuple<WaitRow, Way>> {};

TEST_P(WayOutOfAWait, BackLeavesAStalledAnswerAtOnceWithoutAWord) {
  const auto& [row, way] = GetParam();
  const nlohmann::json setup = row.setup.is_null() ? openerSetupOf(row.className) : row.setup;
  pushScreenBelow();
  std::weak_ptr<platform::ui::ViewController> gone;
  {
    auto held = *row.urlPart ? platform::AnswerGate::forUrlContaining(row.urlPart)
                             : platform::AnswerGate::forServiceCode(row.serviceCode);
    auto screen = openScreen(row.className, setup);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    driver.settle();
    leaveAndExpectItGone(way, *screen);

    held.open();
    settleRequests();
    driver.settle();
    gone = screen;
  }
  expectSilentAndLetGo(gone);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WayOutOfAWait,
    testing::Combine(
        testing::Values(
            WaitRow{"Revision_MyCustomerController", "5089", "", {{"needReturnInfo", true}}},
            WaitRow{"Revision_CommissionListController", "5090"},
            WaitRow{"Revision_CommissionDetailController", "", "/vek/servlet/commissionDetail"},
            WaitRow{"MyConcessionViewController", "5042"},
            WaitRow{"KXVideoListViewController", "5048"},
            WaitRow{"InsuranceManagementViewController", "5082"}),
        testing::Values(Way::TapBack, Way::Escape)),
    [](const testing::TestParamInfo<std::tuple<WaitRow, Way>>& info) {
      return std::string(std::get<0>(info.param).className) +
             (std::get<1>(info.param) == Way::TapBack ? "_TapBack" : "_Escape");
    });

// A wait a person starts on an answered screen (a search, a submit, the
// next page, a refresh), held at the gate: the back item, or Escape, still
// leaves at once, on the small screens too, and nothing is said later.
struct StartedWait {
  const char* name;
  const char* className;
  const char* heldCode;
  bool overlaid;  // the wait shows the loading overlay (a refresh does not)
  // Starts the wait as a person does; false when something would not take it.
  bool (*start)(platform::ui::TestDriver& driver, platform::ui::ViewController& screen);
};

void PrintTo(const StartedWait& row, std::ostream* os) {
  *os << row.name;
}

std::shared_ptr<platform::ui::TableView> firstTableIn(const ViewPtr& view) {
  if (auto table = std::dynamic_pointer_cast<platform::ui::TableView>(view);
      table && !table->isHidden())
    return table;
  for (const auto& sub : view->subviews())
    if (auto table = firstTableIn(sub)) return table;
  return nullptr;
}

const StartedWait kStartedWaits[] = {
    {"Search", "QuestionViewController", "5071", true,
     [](platform::ui::TestDriver& driver, platform::ui::ViewController& screen) {
       auto magnifier = screen.navigationItem()->rightBarButtonItem();
       return magnifier && driver.tap(magnifier->customView()) && driver.typeText("TJ2026120003") &&
              driver.pressReturn();
     }},
    {"Submit", "FeedbackViewController", "5003", true,
     [](platform::ui::TestDriver& driver, platform::ui::ViewController&) {
       return driver.tap(driver.findByOutlet("feedContentView")) && driver.typeText("很好用") &&
              driver.tap(driver.findByOutlet("commitBut"));
     }},
    {"NextPage", "MyCustomController", "5008", true,
     [](platform::ui::TestDriver& driver, platform::ui::ViewController& screen) {
       auto list = firstTableIn(screen.view());
       if (!list) return false;
       list->setContentOffset({0, std::max(0.0, list->maximumContentOffset().y)});
       auto drag = driver.beginDrag(list);
       drag.moveBy(0, -100);
       drag.release();
       driver.wait(2);
       return true;
     }},
    {"Refresh", "InsuranceManagementViewController", "5082", false,
     [](platform::ui::TestDriver& driver, platform::ui::ViewController& screen) {
       auto list = firstTableIn(screen.view());
       if (!list) return false;
       auto drag = driver.beginDrag(list);
       drag.moveBy(0, 100);
       drag.release();
       driver.wait(2);
       return true;
     }},
};

class WaysOutOfAStartedWait
    : public LeavingAWait,
      public testing::WithParamInterface<std::tuple<StartedWait, int, Way>> {};

TEST_P(WaysOutOfAStartedWait, BackLeavesAWaitAPersonStartedAtOnceWithoutAWord) {
  const auto& [row, height, way] = GetParam();
  useScreenHeight(height);
  pushScreenBelow();
  std::weak_ptr<platform::ui::ViewController> gone;
  {
    auto screen = openAnswered(row.className, openerSetupOf(row.className));
    ASSERT_TRUE(screen);
    dismissAlerts();
    auto held = platform::AnswerGate::forServiceCode(row.heldCode);
    ASSERT_TRUE(row.start(driver, *screen)) << "the wait could not be started";
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; })) << row.heldCode << " was not asked";
    driver.settle();
    leaveAndExpectItGone(way, *screen, row.overlaid);
    held.open();
    settleRequests();
    driver.settle();
    gone = screen;
  }
  expectSilentAndLetGo(gone);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaysOutOfAStartedWait,
                         testing::Combine(testing::ValuesIn(kStartedWaits),
                                          testing::Values(568, 480),
                                          testing::Values(Way::TapBack, Way::Escape)),
                         [](const testing::TestParamInfo<std::tuple<StartedWait, int, Way>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_At" +
                                  std::to_string(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) == Way::TapBack ? "_TapBack"
                                                                           : "_Escape");
                         });

// A screen's tab strip (or option bar) under the overlay of a tab's stalled
// answer: the tab asked for, `heldCode`, is held (when the screen opens, or
// when tab `heldTab` is chosen); then tab `otherTab` is chosen.
struct TabRow {
  const char* className;
  const char* heldCode;
  int heldTab;  // 0: the screen's first answer
  int otherTab;
  // The held answer fills only the tab it was asked for, and so ends with
  // it; otherwise it fills every tab (the screen's own) and goes on.
  bool ownRequest;
  nlohmann::json setup = nullptr;  // null: what its opener hands it
};

void PrintTo(const TabRow& row, std::ostream* os) {
  *os << row.className;
}

class TabsOfAWait : public RegisteredScreenTest, public testing::WithParamInterface<TabRow> {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }
  // The screen's strip: its tab strip, or its option bar.
  static ViewPtr stripOf(platform::ui::ViewController& screen) {
    std::vector<ViewPtr> strips;
    std::function<void(const ViewPtr&)> walk = [&](const ViewPtr& view) {
      if (std::dynamic_pointer_cast<CustomerView>(view) ||
          std::dynamic_pointer_cast<publicOptionBar>(view))
        strips.push_back(view);
      for (const auto& sub : view->subviews()) walk(sub);
    };
    walk(screen.view());
    return strips.empty() ? nullptr : strips.front();
  }
  // Whether a touch at the tab's middle reaches it, not the overlay.
  static bool reachable(const ViewPtr& tab) {
    const auto middle = tab->convertPoint({tab->bounds().midX(), tab->bounds().midY()}, nullptr);
    auto hit = platform::ui::Application::shared().hitTest(middle);
    return hit && (hit == tab || hit->isDescendantOf(tab.get()));
  }
};

// The strip stays live under the overlay: the other tab is chosen through
// it, a tab's own request ends with the tab left (its overlay with it), and
// a late answer of the older tab says nothing.
TEST_P(TabsOfAWait, AnotherTabIsChosenThroughTheOverlayAndEndsTheOlderTabsRequest) {
  const TabRow& row = GetParam();
  const nlohmann::json setup = row.setup.is_null() ? openerSetupOf(row.className) : row.setup;
  auto& layer = NetWorkSharedInstance::sharedInstance();
  const size_t before = layer.pendingRequestCount();
  std::shared_ptr<platform::ui::ViewController> screen;
  ViewPtr strip;
  {
    std::optional<platform::AnswerGate> held;
    if (row.heldTab == 0)
      held.emplace(
          platform::AnswerGate::forFirst(platform::AnswerGate::serviceCodeIs(row.heldCode)));
    screen =
        row.heldTab == 0 ? openScreen(row.className, setup) : openAnswered(row.className, setup);
    ASSERT_TRUE(screen);
    driver.settle();
    strip = stripOf(*screen);
    ASSERT_TRUE(strip) << "no tab strip";
    if (row.heldTab != 0) {
      held.emplace(
          platform::AnswerGate::forFirst(platform::AnswerGate::serviceCodeIs(row.heldCode)));
      ASSERT_TRUE(strip->viewWithTag(row.heldTab));
      ASSERT_TRUE(driver.tap(strip->viewWithTag(row.heldTab)));
    }
    ASSERT_TRUE(waitFor([&] { return held->holding() > 0; })) << row.heldCode << " was not asked";
    driver.settle();
    ASSERT_TRUE(session().netTip() && session().netTip()->isShowing())
        << "no overlay over the wait";

    const auto other = strip->viewWithTag(row.otherTab);
    ASSERT_TRUE(other);
    EXPECT_TRUE(reachable(other)) << "the overlay covers the tabs";
    ASSERT_TRUE(driver.tap(other));
    driver.wait(CustomerView::kSlideDuration + 0.1);
    if (auto tabs = std::dynamic_pointer_cast<CustomerView>(strip)) {
      EXPECT_EQ(tabs->currentIndex(), row.otherTab) << "the tab did not change";
    }
    if (row.ownRequest) {
      // What the new tab asks for itself is answered meanwhile.
      EXPECT_TRUE(waitFor([&] { return layer.pendingRequestCount() == before; }))
          << "the older tab's request is still out";
    } else {
      EXPECT_GT(layer.pendingRequestCount(), before) << "the screen's own answer was ended";
    }
    held->open();
  }
  settleRequests();
  driver.settle();
  EXPECT_TRUE(alertMessages().empty()) << "the older tab's late answer said something";
  EXPECT_FALSE(screen->failedAnswer());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TabsOfAWait,
    testing::Values(TabRow{"InsuranceManagementViewController", "5082", 0, 2, true},
                    TabRow{"MyCustomController", "5008", 0, 2, true},
                    TabRow{"Revision_MyCustomerController", "5089", 3, 1, true,
                           nlohmann::json::object()},
                    TabRow{"GetRecordsController", "5029", 0, 2, true},
                    TabRow{"KnowledgeListViewController", "5054", 2, 1, true, {{"docsType", "21"}}},
                    TabRow{"AccountDetailViewController", "5025", 2, 1, true},
                    TabRow{"ProductDetailViewController", "5013", 3, 1, true},
                    TabRow{"CouponViewController", "5017", 0, 2, false},
                    TabRow{"DetailInsuranceController", "5083", 0, 2, false},
                    TabRow{"QuestionViewController", "5071", 0, 2, false}),
    [](const testing::TestParamInfo<TabRow>& info) { return std::string(info.param.className); });

// Every registered screen a person meets with a back item, opened as its
// opener opens it with every answer held. Where it waits as it opens (its
// loading overlay up over its content, or a request or page out), the back
// item tapped where the bar draws it, or Escape, leaves it within a second: its requests and
// page go with it, its overlay comes down, nothing says a word, then or when
// the held answers come late, and the screen is let go. A pop-up the screen
// lays over its bar is closed first, as a person closes it: by its close
// item, or by Escape.
class EveryWaitHasAWayOut : public RegisteredScreenTest, public testing::WithParamInterface<Way> {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }

  // What a person who leaves the screen meets, when it waited as it opened.
  struct Leaving {
    bool waited = false;    // something of the screen's was out
    bool overlaid = false;  // behind its loading overlay
    std::string fault;      // empty: it left as it should
  };

  Leaving leave(const std::string& className, Way way);
  // Closes what the screen laid over its bar, as a person closes it;
  // what went wrong, or empty.
  std::string closePopUpsInFront(Way way);
  // Takes the way back as a person does; what went wrong, or empty.
  std::string takeWayBack(Way way);
  // What is left of the screen a second after the way back was taken;
  // empty when nothing is.
  std::string whatOutlivesIt(platform::ui::ViewController& screen,
                             const std::shared_ptr<platform::ui::ViewController>& below,
                             size_t pendingBefore, double start);

  std::vector<std::shared_ptr<NetActivity>> overlaysShown() const { return overlaysOnShow(driver); }
  // The pop-ups the screen laid over the window in front of its stack
  // (neither a loading overlay nor a hidden toast).
  std::vector<ViewPtr> popUpsInFront() const;
  // The way back the bar shows: its back item (the screen's left item, else
  // the bar's own); where the screen leaves that place empty, the close
  // item it puts at the bar's right instead (closeItem then).
  ViewPtr wayBack(bool& closeItem) const;
  std::string alertsSaid() const;
};

// The tab roots and the sign-in are never pushed: no back item leads from them.
bool hasNoBackItem(const std::string& className) {
  static const std::set<std::string> roots = {"HomeViewController", "PersonalSHomeViewController",
                                              "ManageViewController", "VirelanPenViewController",
                                              "LoginViewController"};
  return roots.contains(className);
}

ViewPtr closeItemOf(const ViewPtr& view) {
  if (view->restorationIdentifier() == "closeButton") return view;
  for (const auto& sub : view->subviews())
    if (auto close = closeItemOf(sub)) return close;
  return nullptr;
}

std::vector<ViewPtr> EveryWaitHasAWayOut::popUpsInFront() const {
  std::vector<ViewPtr> popUps;
  bool inFront = false;
  for (const auto& part : host->window()->subviews()) {
    if (part == stack()->view())
      inFront = true;
    else if (inFront && part->showsItself() && !dynamic_cast<NetActivity*>(part.get()))
      popUps.push_back(part);
  }
  return popUps;
}

ViewPtr EveryWaitHasAWayOut::wayBack(bool& closeItem) const {
  closeItem = false;
  auto bar = stack()->navigationBar();
  if (!bar || !bar->showsItself()) return nullptr;
  auto seen = [](const ViewPtr& item) {
    return item && item->showsItself() && !item->bounds().isEmpty();
  };
  if (auto left = bar->leftView(); left && left->showsItself()) {
    if (seen(left)) return left;
  } else if (auto back = bar->backButton(); seen(back)) {
    return back;
  }
  closeItem = seen(bar->rightView());
  return closeItem ? bar->rightView() : nullptr;
}

std::string EveryWaitHasAWayOut::alertsSaid() const {
  std::string said;
  for (const auto& message : alertMessages())
    said += (said.empty() ? "\"" : ", \"") + message + "\"";
  return said;
}

std::string EveryWaitHasAWayOut::closePopUpsInFront(Way way) {
  for (const auto& popUp : popUpsInFront()) {
    const auto close = closeItemOf(popUp);
    const bool closed =
        way == Way::TapBack ? close && driver.tap(close) : platform::render::performEscape();
    driver.settle();
    if (!closed) return popUp->className() + " in front of it cannot be closed";
  }
  return "";
}

std::string EveryWaitHasAWayOut::takeWayBack(Way way) {
  bool closeItem = false;
  const auto back = wayBack(closeItem);
  if (!back) return "the bar shows no way back";
  // Escape leaves as the way back the bar shows, a close item too.
  if (way == Way::Escape) return platform::render::performEscape() ? "" : "Escape goes nowhere";
  if (driver.tap(back)) return "";
  const auto middle = back->convertPoint({back->bounds().midX(), back->bounds().midY()}, nullptr);
  const auto hit = platform::ui::Application::shared().hitTest(middle);
  const std::string taker = !hit                                    ? "nothing"
                            : dynamic_cast<NetActivity*>(hit.get()) ? "the loading overlay"
                                                                    : hit->className();
  return taker + " takes the tap on the " + (closeItem ? "close item" : "back item");
}

std::string EveryWaitHasAWayOut::whatOutlivesIt(
    platform::ui::ViewController& screen,
    const std::shared_ptr<platform::ui::ViewController>& below, size_t pendingBefore,
    double start) {
  driver.wait(1.0);
  if (topOfStack() != below || platform::RunLoop::main().now() - start > 1.05)
    return "still on show a second later";
  if (!overlaysShown().empty()) return "its loading overlay outlived it";
  if (NetWorkSharedInstance::sharedInstance().pendingRequestCount() != pendingBefore)
    return "its request outlived it";
  if (anyPageLoading(screen.view())) return "its page goes on loading";
  if (!alertMessages().empty()) return "leaving put up an alert: " + alertsSaid();
  return "";
}

EveryWaitHasAWayOut::Leaving EveryWaitHasAWayOut::leave(const std::string& className, Way way) {
  const nlohmann::json setup = openerSetupOf(className);
  freshStack();
  // The layer the fresh stack's requests go through.
  auto& layer = NetWorkSharedInstance::sharedInstance();
  stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
  driver.settle();
  const auto below = topOfStack();
  const size_t before = layer.pendingRequestCount();
  Leaving leaving;
  std::weak_ptr<platform::ui::ViewController> gone;
  {
    platform::AnswerGate held([](const platform::HttpRequest&) { return true; });
    auto screen = openScreen(className, setup);
    if (!screen) return {.fault = "does not open"};
    gone = screen;
    driver.settle();
    leaving.overlaid = !overlaysShown().empty();
    leaving.waited =
        leaving.overlaid || layer.pendingRequestCount() > before || anyPageLoading(screen->view());
    if (leaving.waited) {
      leaving.fault = closePopUpsInFront(way);
      if (leaving.fault.empty() && leaving.overlaid && !coveredByAnOverlay(screen->view()))
        leaving.fault = "its content takes touches during the wait";
      const double start = platform::RunLoop::main().now();
      if (leaving.fault.empty()) leaving.fault = takeWayBack(way);
      if (leaving.fault.empty()) leaving.fault = whatOutlivesIt(*screen, below, before, start);
    }
    held.open();
  }
  settleRequests();
  driver.settle();
  if (leaving.waited && leaving.fault.empty()) {
    if (!alertMessages().empty())
      leaving.fault = "its late answer said something: " + alertsSaid();
    else if (!gone.expired())
      leaving.fault = "it is still held after it left";
  }
  backToRoot();
  return leaving;
}

TEST_P(EveryWaitHasAWayOut, EveryScreenWaitingAsItOpensIsLeftWithinASecond) {
  std::string stuck;
  int overlaid = 0;
  int waited = 0;
  for (const std::string& className : kit::registeredScreens()) {
    if (hasNoBackItem(className)) continue;
    const Leaving leaving = leave(className, GetParam());
    overlaid += leaving.overlaid;
    waited += leaving.waited;
    if (!leaving.fault.empty()) stuck += "  " + className + ": " + leaving.fault + "\n";
  }
  // Some forty screens wait behind their overlay as they open.
  EXPECT_GE(overlaid, 40) << "too few screens met waiting behind their overlay (" << waited
                          << " waited in all): the sweep says little";
  EXPECT_TRUE(stuck.empty()) << "screens not left as they should be during a stalled answer:\n"
                             << stuck;
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWaitHasAWayOut, testing::Values(Way::TapBack, Way::Escape),
                         [](const testing::TestParamInfo<Way>& info) {
                           return std::string(info.param == Way::TapBack ? "TapBack" : "Escape");
                         });

}  // namespace
}  // namespace apptest
