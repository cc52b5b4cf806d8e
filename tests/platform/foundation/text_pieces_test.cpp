// The small text pieces: where a UTF-8 text may be cut or counted (never
// within a character), and ASCII's lower case and blanks, leaving the bytes
// of other characters as they are.
#include "platform/foundation/text_pieces.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextPieces, CutAndCountUtf8AtWholeCharacters) {
  const std::string text = "a保单😀b";  // 1, 3, 4 and 1 bytes
  const struct {
    const char* name;
    size_t got, want;
  } cases[] = {
      {"characters", utf8Characters(text), 5},
      {"start of the character at a middle byte", utf8CharacterStart(text, 3), 1},
      {"start of the emoji at its last byte", utf8CharacterStart(text, 10), 7},
      {"start at a character's first byte", utf8CharacterStart(text, 4), 4},
      {"start at the end", utf8CharacterStart(text, text.size()), text.size()},
      {"the first two characters", utf8HeadEnd(text, 2), 4},
      {"more than there are", utf8HeadEnd(text, 9), text.size()},
      {"the last two characters", utf8TailStart(text, 2), 7},
      {"the last character", utf8TailStart(text, 1), 11},
      {"more than there are from the end", utf8TailStart(text, 9), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(TextPieces, LowerCaseAndTrimTouchOnlyAscii) {
  EXPECT_EQ(asciiLower("Content-TYPE: 保单 Ä"), "content-type: 保单 Ä");
  EXPECT_EQ(trimmed(" \t\r\n 保单 x \f\v"), "保单 x");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(trimmed("..a.", "."), "a");
}

}  // namespace
}  // namespace platform
