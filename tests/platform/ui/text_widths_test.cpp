#include "platform/ui/web/text_widths.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::ui {
namespace {

class TextWidthsTest : public ::testing::Test {
 protected:
  void SetUp() override { TextWidths::clear(); }
  void TearDown() override { TextWidths::clear(); }

  // The width kept for `text`, and whether it had to be measured.
  int widthOf(const Font& font, const std::string& text, int measured, bool* wasMeasured) {
    *wasMeasured = false;
    return TextWidths::width(font, text, [&] {
      *wasMeasured = true;
      return measured;
    });
  }
};

TEST_F(TextWidthsTest, AWordIsMeasuredOnceForEachFontItIsSetIn) {
  const Font plain = Font::systemFont(16);
  struct Case {
    Font font;
    const char* text;
    int measured;
  };
  const Case cases[] = {
      {plain, "word", 31},
      {plain.withSize(17), "word", 33},
      {Font::boldSystemFont(16), "word", 35},
      {plain.withItalic(true), "word", 32},
      {plain, "words", 38},
      {plain, "wor", 24},
      {plain, "字", 16},
      {plain, " ", 4},
  };
  bool measured = false;
  for (const auto& c : cases) {
    EXPECT_EQ(widthOf(c.font, c.text, c.measured, &measured), c.measured) << c.text;
    EXPECT_TRUE(measured) << c.text;
  }
  // Asked again (as the next page asks), each has its own width kept.
  for (const auto& c : cases) {
    EXPECT_EQ(widthOf(c.font, c.text, -1, &measured), c.measured) << c.text;
    EXPECT_FALSE(measured) << c.text;
  }
}

TEST_F(TextWidthsTest, ALongTextIsMeasuredEachTime) {
  const Font font = Font::systemFont(16);
  const std::string longest(TextWidths::kMaxText, 'a');
  const std::string longer(TextWidths::kMaxText + 1, 'a');
  bool measured = false;
  widthOf(font, longest, 100, &measured);
  widthOf(font, longer, 101, &measured);
  EXPECT_EQ(widthOf(font, longest, -1, &measured), 100);
  EXPECT_FALSE(measured);
  EXPECT_EQ(widthOf(font, longer, 102, &measured), 102);
  EXPECT_TRUE(measured);
}

TEST_F(TextWidthsTest, ManyTextsNeverAnswerForOneAnother) {
  // More texts than slots, twice over: those that share a slot take it in
  // turn, and none is ever given another's width.
  const Font font = Font::systemFont(12);
  const int count = static_cast<int>(TextWidths::kSlots) * 3;
  bool measured = false;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(widthOf(font, "w" + std::to_string(i), i, &measured), i) << i;
}

}  // namespace
}  // namespace platform::ui
