// Row heights of the message lists, measured with the stand-in's text
// layout.
#include <gtest/gtest.h>

#include "messages/message_row_heights.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace {

const std::string kShort = "今日签单1件。";
const std::string kLong =
    "浦东营业部王建国今日签单3件,标准保费48,650元,其中终身寿险2件。让我们向业绩标兵学习,"
    "冲刺年度目标,再创佳绩!";

double measured(const std::string& text) {
  return platform::ui::measureText(text, platform::ui::Font::systemFont(13), 280).height;
}

TEST(MessageRowHeights, ListRowsFollowTextAndPictureLines) {
  ASSERT_LT(measured(kShort), 20);
  ASSERT_GE(measured(kLong), 20);
  struct Case {
    const std::string& text;
    size_t pictures;
    double height;
  };
  const Case cases[] = {
      {kShort, 0, 80},  {kLong, 0, 90},  {kShort, 1, 150}, {kShort, 4, 150},
      {kShort, 5, 220}, {kLong, 5, 240}, {kLong, 9, 310},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_rows::listRowHeight(c.text, c.pictures), c.height)
        << c.text << " with " << c.pictures;
}

// The card rows (favourites, a pushed message) hold the whole text: in the
// one face at 13 points within 280, kShort is one line (16 points) and kLong
// three (46), with 50 points of card around the text and the pictures' rows
// below it; never lower than 90.
TEST(MessageRowHeights, CardRowsHoldTheWholeText) {
  ASSERT_EQ(measured(kShort), 16);
  ASSERT_EQ(measured(kLong), 46);
  struct Case {
    const std::string& text;
    size_t pictures;
    double height;
  };
  const std::string empty;
  const Case cases[] = {
      {kShort, 0, 90}, {kLong, 0, 96},  {kShort, 1, 146}, {kShort, 4, 146},
      {kLong, 5, 246}, {kLong, 9, 316}, {empty, 0, 90},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_rows::cardRowHeight(c.text, c.pictures), c.height)
        << c.text << " with " << c.pictures;
}

TEST(MessageRowHeights, AKeptHeightIsMeasuredAgainOnlyWhenItsRowChanges) {
  message_rows::HeightCache heights;
  int measured = 0;
  auto height = [&](size_t row, const std::string& text, size_t pictures) {
    return heights.height(row, text, pictures, [&] {
      ++measured;
      return message_rows::listRowHeight(text, pictures);
    });
  };
  for (size_t row = 0; row < 100; ++row) height(row, row % 2 ? kLong : kShort, 0);
  EXPECT_EQ(measured, 100);
  // A second page: the first hundred rows are not measured again.
  for (size_t row = 0; row < 200; ++row) height(row, row % 2 ? kLong : kShort, 0);
  EXPECT_EQ(measured, 200);
  // A row whose text or pictures changed is.
  EXPECT_EQ(height(3, kShort, 0), 80);
  EXPECT_EQ(height(4, kShort, 5), 220);
  EXPECT_EQ(measured, 202);
  // A shorter list forgets the rows beyond it.
  heights.truncate(10);
  EXPECT_EQ(heights.size(), 10u);
  height(150, kLong, 0);
  EXPECT_EQ(measured, 203);
}

TEST(MessageHub, TileTypesAndBadgeTexts) {
  EXPECT_EQ(VirelanPenViewController::returnTypeWithTitle("其它信息"), "009");
  EXPECT_EQ(VirelanPenViewController::returnTypeWithTitle("我的收藏"), "999");
  EXPECT_EQ(VirelanPenViewController::returnTypeWithTitle("其他信息"), std::nullopt);
  EXPECT_EQ(VirelanPenViewController::returnTypeWithTitle(""), std::nullopt);
  const std::pair<int64_t, const char*> badges[] = {
      {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {12345, "99+"}};
  for (const auto& [count, text] : badges)
    EXPECT_EQ(VirelanPenViewController::badgeText(count), text) << count;
}

}  // namespace
