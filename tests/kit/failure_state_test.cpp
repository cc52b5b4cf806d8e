// The failure state's reason as a person reads it: wrapped into the room
// above the retry button, in smaller print when long, never a line cut
// through by the edge of its label or lying under the button.
#include "kit/failure_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/testing/ui_test.h"
#include "support/text_geometry.h"

namespace {

using platform::ui::Rect;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class FailureStateReason : public platform::ui::UiTest {};

TEST_F(FailureStateReason, ALongReasonWrapsWholeAboveTheRetry) {
  struct Case {
    const char* name;
    double height;  // of the part the failed answer fills
    std::string reason;
  };
  const std::string sentence = "服务器返回的数据无法读取，请稍后再试。";
  const Case cases[] = {
      {"short, whole screen", 568, "网络异常"},
      {"long, whole screen", 568, repeated(sentence, 8)},
      {"long, a tab's part", 300, repeated(sentence, 8)},
      {"long, a small part", 200, repeated(sentence, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<kit::FailureStateView>(Rect(0, 0, 320, c.height));
    state->setReason(c.reason);
    state->layoutIfNeeded();
    const auto reason = state->reasonLabel()->frame();
    const auto retry = state->retryButton()->frame();
    EXPECT_EQ(screentest::cutTexts(*state), std::vector<std::string>{}) << "the reason is cut";
    EXPECT_GE(reason.y(), 0);
    EXPECT_LE(reason.maxY(), retry.y()) << "the reason runs under the retry button";
    EXPECT_LE(retry.maxY(), c.height) << "the retry button is cut";
  }
}

// More words than any print fits in the part: as many whole lines as there
// is room for, the last ending in "…", and the label no taller than those
// lines, so no line shows half.
TEST_F(FailureStateReason, AReasonTooLongForAnyPrintShowsWholeLines) {
  auto state = std::make_shared<kit::FailureStateView>(Rect(0, 0, 320, 150));
  state->setReason(repeated("服务器返回的数据无法读取，请稍后再试。", 20));
  state->layoutIfNeeded();
  auto label = state->reasonLabel();
  const int lines = label->numberOfLines();
  ASSERT_GT(lines, 0);
  const double line = label->font().lineHeight();
  EXPECT_NEAR(label->frame().height(), lines * line, line / 2);
  EXPECT_LE(label->frame().maxY(), state->retryButton()->frame().y());
  EXPECT_GE(label->frame().y(), 0);
}

}  // namespace
