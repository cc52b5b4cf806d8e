// The lists made of one answer, opened as their openers open them while the
// server answers every request well but with nothing in it: each shows the
// no-data picture in front of its empty list, and says nothing of a
// failure (an empty answer is not one): no alert, no failure state, no
// "点击重试". With the server's first answer, the picture stays away where
// rows came.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/failure_state.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "registered_screen_test.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

namespace {

using platform::ui::ImageView;
using platform::ui::View;

class EmptyAnswers : public apptest::RegisteredScreenTest {
 protected:
  void TearDown() override {
    sim().clearFaults();
    RegisteredScreenTest::TearDown();
  }
  // The setup its opener hands the screen; the pushed message names one of
  // the agent's own messages.
  nlohmann::json setupOf(const std::string& className) {
    if (className != "PushMessageViewController") return openerSetupOf(className);
    const auto list = service::member(
        ask(service::codes::kMessageList,
            {{"userId", session().userId().value_or("")}, {"pageNo", "1"}, {"messageType", "002"}}),
        "messageList");
    return {{"messageId", list.is_array() && !list.empty() ? list[0].value("messageId", 0) : 0}};
  }

  // The no-data picture of the screen when a person sees it: shown on the
  // screen with nothing shown in front of it. Null otherwise.
  std::shared_ptr<ImageView> noDataPictureShown(const View& root) {
    auto picture = driver.find<ImageView>([&](const ImageView& view) {
      return view.isDescendantOf(&root) && view.image() &&
             view.image()->name().find("newnodata") != std::string::npos &&
             view.isVisibleOnScreen();
    });
    if (!picture) return nullptr;
    const auto at = picture->convertRect(picture->bounds(), nullptr);
    for (const View* v = picture.get(); v != &root && v->superviewPtr(); v = v->superviewPtr()) {
      const auto& row = v->superviewPtr()->subviews();
      auto after =
          std::find_if(row.begin(), row.end(), [&](const auto& s) { return s.get() == v; });
      for (++after; after != row.end(); ++after) {
        const View& over = **after;
        if (over.isVisibleOnScreen() &&
            !over.convertRect(over.bounds(), nullptr).intersection(at).isEmpty())
          return nullptr;
      }
    }
    return picture;
  }
};

struct EmptyList {
  const char* className;
  bool rowsInFirstAnswer;  // whether the demo data gives it rows
};

// The message categories of "我的客户", "保全信息" and "续期信息", the
// pushed message, the learning videos, the commission by product group, the
// premium trial's products and an application's problem items.
const std::vector<EmptyList> kLists = {
    {"MyCustomerViewController", true},  {"KXSaveDetailViewController", true},
    {"KXRenewalViewController", true},   {"PushMessageViewController", true},
    {"KXVideoListViewController", true}, {"MyConcessionViewController", true},
    {"KXInsuranceViewController", true}, {"BaoDanProblemTableViewController", false},
};

TEST_F(EmptyAnswers, ShowTheNoDataPictureAndNoFailure) {
  for (const auto& list : kLists) {
    SCOPED_TRACE(list.className);
    freshStack();
    sim().clearFaults();
    const nlohmann::json setup = setupOf(list.className);
    sim().setFault({{"serviceCode", "*"},
                    {"fault", "answer"},
                    {"answer", {{"code", "200"}, {"message", "成功"}}}});
    auto screen = openAnswered(list.className, setup);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(noDataPictureShown(*screen->view()));
    EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
    EXPECT_FALSE(screen->failedAnswer());
    EXPECT_FALSE(driver.findByText(kit::kRetryText));
  }
}

TEST_F(EmptyAnswers, TheFirstAnswersRowsShowWithoutThePicture) {
  for (const auto& list : kLists) {
    SCOPED_TRACE(list.className);
    freshStack();
    sim().clearFaults();
    auto screen = openAnswered(list.className, setupOf(list.className));
    ASSERT_TRUE(screen);
    EXPECT_EQ(noDataPictureShown(*screen->view()) == nullptr, list.rowsInFirstAnswer);
    EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
  }
}

}  // namespace
