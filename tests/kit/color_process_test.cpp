/*
 * Checks how a colour text becomes a colour. Blanks around it are dropped, then an optional "0x"
 * and after that an optional "#"; what is left must be six characters long, and each two of them
 * give one channel. A text of another length, or none, gives the clear colour, while wrong
 * characters within the six only lower a channel's value.
 */
#include "kit/color_process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::ui::Color;

TEST(ColorProcessTest, SixDigitTextsInEveryAcceptedSpellingGiveTheOpaqueColour) {
  const Color grey = Color::rgb(0xf2, 0xf2, 0xf2);
  for (const char* text : {"#f2f2f2", "F2F2F2", "f2f2f2", "0xf2f2f2", "0X#F2F2F2", " \t#f2f2f2\n",
                           "\u3000#f2f2f2\u2028", "\r\n0x#f2F2f2 "}) {
    EXPECT_EQ(Color_Process::colorWithHexString(text), grey) << text;
  }
  EXPECT_EQ(Color_Process::colorWithHexString("#fc8320"), Color::rgb(252, 131, 32));
  EXPECT_EQ(Color_Process::colorWithHexString("cccccc"), Color::rgb(204, 204, 204));
  EXPECT_EQ(Color_Process::colorWithHexString("FFF5E4").alpha, 1.0);
}

TEST(ColorProcessTest, AnythingElseGivesTheClearColour) {
  // The prefixes come off in one order only: "0X#F2F2F2" is accepted above, but "#0XF2F2F2" keeps
  // its "0X" and is eight characters long. A blank inside counts as a character, so "f2 f2f2f2"
  // has nine.
  const std::optional<std::string> texts[] = {"#fff",      "fff",      "",          std::nullopt,
                                              "#0XF2F2F2", "F2F2F2F2", "#f2f2f2ff", "12345",
                                              "#12345",    "0x12345",  "f2 f2f2f2", "#ｆ2f2f2f"};
  for (const auto& text : texts) {
    const auto colour = Color_Process::colorWithHexString(
        text ? std::optional<std::string_view>(*text) : std::nullopt);
    EXPECT_EQ(colour, Color::clearColor()) << (text ? *text : "(absent)");
  }
}

TEST(ColorProcessTest, EachPairIsReadOnItsOwnUpToItsFirstNonDigit) {
  struct Case {
    const char* text;
    Color colour;
  };
  // In "0x0x0x0x" only the first "0x" is taken as a prefix; the remaining six characters form
  // three pairs that each read as 0.
  const Case cases[] = {
      {"#12 456", Color::rgb(0x12, 0x4, 0x56)},  // the blank before the 4 is skipped
      {"1G2H3Z", Color::rgb(1, 2, 3)},           // reading stops at the letter
      {"GGGGGG", Color::rgb(0, 0, 0)},           // no digit at all gives 0
      {"0x0x0x0x", Color::rgb(0, 0, 0)},         // the "0X" pairs give 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(Color_Process::colorWithHexString(c.text), c.colour) << c.text;
}

}  // namespace
