// The kit's rule of empty states, which a screen gets by being one: the
// word or picture that says there is nothing shows only once an answer of
// the screen's came back with nothing in it, never before the first answer
// and never while a request for the content is out, however early the
// screen says it. Against agentsim, the answers held at a gate.
#include "kit/empty_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/alert_object.h"
#include "kit/failure_state.h"
#include "kit/requests.h"
#include "kit/screen_registry.h"
#include "kit/ui_navigation_extends.h"
#include "kit/uiview_class.h"
#include "platform/net/answer_gate.h"
#include "service/request/service_codes.h"
#include "support/failed_answers.h"
#include "support/screen_fixture.h"

namespace {

// A screen that says it is empty as eagerly as a screen can: as it loads,
// before its answer is asked for, and after every answer (none brings it
// rows), with its no-data picture, its empty label and a paged list's.
class EagerEmptyScreen : public UINavigationExtends {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    list_ = UIViewClass::make(view()->bounds());
    list_->addObjAlertobjView(AlertObject::showlabelContext("暂无数据"));
    view()->addSubview(list_);
    showNoData(true);
    showEmptyLabel(true);
    ask();
  }
  void ask(bool definesScreen = true) {
    requests.send(service::codes::kUnreadCount, {{"pageNo", "1"}},
                  {.overlayText = "获取中,请稍候", .definesScreen = definesScreen},
                  {.success = [this](const nlohmann::json&) { sayEmpty(); },
                   .failure = [this] { sayEmpty(); },
                   .ending = [this] { ++endings; }});
  }
  // What the screen says after an answer, and whenever it likes.
  void sayEmpty() {
    showNoData(true);
    showEmptyLabel(true);
    list_->setIsShow(true);
  }
  // Which of its three empty states a person sees.
  std::string shown() const {
    std::string seen;
    if (noDataView()->isVisibleOnScreen()) seen += "picture ";
    if (emptyLabel()->isVisibleOnScreen()) seen += "label ";
    if (list_->showView() && list_->showView()->isVisibleOnScreen()) seen += "list";
    return seen;
  }
  int endings = 0;
  kit::Requests requests{*this};

 private:
  std::shared_ptr<UIViewClass> list_;
};

constexpr const char* kAll = "picture label list";

class EmptyStates : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    kit::registerScreen<EagerEmptyScreen>("EagerEmptyScreen");
  }

 protected:
  void TearDown() override {
    sim().clearFaults();
    ScreenTest::TearDown();
  }
  void open() {
    stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
    screen = openScreen<EagerEmptyScreen>("EagerEmptyScreen");
  }
  // Runs the step with the answer held, reads the screen, then lets it come.
  std::string whileHeld(const std::function<void()>& step) {
    const int endings = screen ? screen->endings : 0;
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    step();
    if (!screen || !waitFor([&] { return held.holding() > 0; })) return "(never asked)";
    driver.settle();
    const std::string seen = screen->shown();
    held.open();
    waitFor([&] { return screen->endings > endings; });
    driver.settle();
    return seen;
  }
  std::shared_ptr<EagerEmptyScreen> screen;
};

TEST_F(EmptyStates, ShowOnlyOnceAnAnswerSaidSoAndNeverDuringALoad) {
  EXPECT_EQ(whileHeld([&] { open(); }), "") << "said before the first answer";
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->shown(), kAll) << "the answer brought nothing";

  EXPECT_EQ(whileHeld([&] { screen->ask(); }), "") << "said under a refresh's wait";
  EXPECT_EQ(screen->shown(), kAll) << "the refresh brought nothing";

  // Said again while the next load is out: it waits for the answer.
  EXPECT_EQ(whileHeld([&] {
              screen->ask(false);
              screen->sayEmpty();
            }),
            "");
  EXPECT_EQ(screen->shown(), kAll);
}

// A first load ended with no outcome (cancelled: the screen asked for
// something else, or left a tab) leaves nothing said of being empty: only
// the answer of the load asked again does.
TEST_F(EmptyStates, AFirstLoadCancelledLeavesThemToTheNextAnswer) {
  EXPECT_EQ(whileHeld([&] {
              open();
              screen->requests.cancelAll();
              screen->sayEmpty();
              screen->ask();
            }),
            "");
  EXPECT_EQ(screen->shown(), kAll);

  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    open();
    screen->requests.cancelAll();
    driver.settle();
    EXPECT_EQ(screen->shown(), "") << "said after a load that had no outcome";
  }
}

// A failed first load is said by the failure state, in front of what the
// screen says of being empty after it.
TEST_F(EmptyStates, AFailedFirstLoadIsSaidInFrontOfThem) {
  for (const auto& row : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, service::codes::kUnreadCount)));
    open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return screen->endings == 1; }));
    driver.settle();
    auto state = kit::failureState(*screen).view();
    ASSERT_TRUE(state && state->isVisibleOnScreen());
    EXPECT_TRUE(screen->view()->subviews().back() == state)
        << "something lies over the failure state";
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

// A screen whose content asks no server (the phone's contacts) says it is
// empty at once.
TEST_F(EmptyStates, AScreenThatAsksNothingSaysSoAtOnce) {
  auto screen = std::make_shared<UINavigationExtends>();
  stack()->pushViewController(screen, false);
  driver.settle();
  screen->showEmptyLabel(true);
  EXPECT_TRUE(screen->emptyLabel()->isVisibleOnScreen());
  screen->showEmptyLabel(false);
  EXPECT_FALSE(screen->emptyLabel()->isVisibleOnScreen());
}

}  // namespace
