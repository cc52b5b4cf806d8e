#include "platform/foundation/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Gb18030RoundTripsChineseText) {
  const std::string text = "张三丰 agent01 密码错误,请重新输入";
  auto gb = platform::utf8ToGb18030(text);
  ASSERT_TRUE(gb.has_value());
  EXPECT_NE(*gb, text);
  EXPECT_EQ(gb->substr(0, 2), "\xD5\xC5");  // 张
  EXPECT_EQ(platform::gb18030ToUtf8(*gb), text);
  EXPECT_EQ(platform::utf8ToGb18030(""), "");
}

TEST(TextEncoding, InvalidBytesGiveNoValue) {
  EXPECT_FALSE(platform::gb18030ToUtf8("\x81").has_value());        // truncated lead byte
  EXPECT_FALSE(platform::gb18030ToUtf8("ab\x81\x20").has_value());  // bad trail byte
  EXPECT_FALSE(platform::utf8ToGb18030("\xC3").has_value());        // broken UTF-8
  EXPECT_FALSE(platform::utf8ToLatin1("张").has_value());
  EXPECT_FALSE(platform::toUtf8("x", "no-such-charset").has_value());
}

TEST(TextEncoding, Latin1MapsEveryByteBothWays) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string utf8 = platform::latin1ToUtf8(all);
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_TRUE(platform::isValidUtf8(utf8));
  EXPECT_EQ(platform::utf8ToLatin1(utf8), all);
  EXPECT_EQ(platform::toUtf8("caf\xE9", ""), "café");
  EXPECT_EQ(platform::toUtf8("\xD5\xC5", "GBK"), "张");
}
