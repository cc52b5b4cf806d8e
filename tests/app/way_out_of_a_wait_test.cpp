// A way out of every wait: while a screen's answer stalls behind the
// loading overlay, the navigation bar's back item (tapped, or Escape) still
// leaves at once, the request going with the screen and no alert put up
// for it; what the screen shows stays covered meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "kit/net_activity.h"
#include "kit/ui_navigation_extends.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/navigation_bar.h"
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

void PrintTo(const WaitRow& row, std::ostream* os) {
  *os << row.className;
}

class WayOutOfAWait : public RegisteredScreenTest,
                      public testing::WithParamInterface<std::tuple<WaitRow, Way>> {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }

  // The loading overlays on show.
  std::vector<std::shared_ptr<NetActivity>> overlaysShown() {
    std::vector<std::shared_ptr<NetActivity>> shown;
    for (auto& overlay : driver.findAllOf<NetActivity>())
      if (overlay->isShowing() && overlay->superview()) shown.push_back(overlay);
    return shown;
  }

  ViewPtr backItem() {
    auto bar = stack()->navigationBar();
    if (auto left = bar->leftView()) return left;
    return bar->backButton();
  }
};

bool anyPageLoading(const ViewPtr& view) {
  if (auto web = std::dynamic_pointer_cast<platform::ui::WebView>(view); web && web->isLoading())
    return true;
  for (auto& sub : view->subviews())
    if (anyPageLoading(sub)) return true;
  return false;
}

TEST_P(WayOutOfAWait, BackLeavesAStalledAnswerAtOnceWithoutAWord) {
  const auto& [row, way] = GetParam();
  const nlohmann::json setup = row.setup.is_null() ? openerSetupOf(row.className) : row.setup;
  auto& layer = NetWorkSharedInstance::sharedInstance();
  stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
  driver.settle();
  const auto below = topOfStack();
  const size_t before = layer.pendingRequestCount();
  std::weak_ptr<platform::ui::ViewController> gone;
  {
    auto held = *row.urlPart ? platform::AnswerGate::forUrlContaining(row.urlPart)
                             : platform::AnswerGate::forServiceCode(row.serviceCode);
    auto screen = openScreen(row.className, setup);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    driver.settle();
    // The wait shows, and the screen's content lies under it, out of reach.
    ASSERT_FALSE(overlaysShown().empty()) << "no overlay over the wait";
    const auto content = screen->view();
    const auto middle =
        content->convertPoint({content->bounds().midX(), content->bounds().midY()}, nullptr);
    auto hit = platform::ui::Application::shared().hitTest(middle);
    EXPECT_TRUE(hit && dynamic_cast<NetActivity*>(hit.get()))
        << "the content takes touches during the wait";

    const double start = platform::RunLoop::main().now();
    if (way == Way::TapBack)
      EXPECT_TRUE(driver.tap(backItem())) << "the back item is covered";
    else
      EXPECT_TRUE(platform::render::performEscape()) << "Escape went nowhere";
    driver.wait(1.0);
    EXPECT_LE(platform::RunLoop::main().now() - start, 1.05);
    EXPECT_EQ(topOfStack(), below) << "still on the screen a second later";
    EXPECT_TRUE(overlaysShown().empty()) << "the overlay outlived the screen";
    EXPECT_EQ(layer.pendingRequestCount(), before) << "the request outlived the screen";
    EXPECT_FALSE(anyPageLoading(screen->view())) << "the page goes on loading";
    EXPECT_TRUE(alertMessages().empty());

    held.open();
    settleRequests();
    driver.settle();
    gone = screen;
  }
  EXPECT_TRUE(alertMessages().empty()) << "the late answer said something";
  EXPECT_TRUE(gone.expired()) << "the screen is still held after it left";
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

}  // namespace
}  // namespace apptest
