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

// Beyond the two-byte range: GB18030's four-byte sequences, as the standard
// maps them (U+00E9 and U+1F600), and a character GBK cannot hold.
TEST(TextEncoding, Gb18030HoldsEveryCharacterAndGbkRefusesWhatItLacks) {
  const std::pair<std::string, std::string> cases[] = {
      {"\u00E9", "\xA8\xA6"},
      {"\U0001F600", "\x94\x39\xFC\x36"},
      {"\u20AC", "\xA2\xE3"},
  };
  for (const auto& [utf8, gb] : cases) {
    EXPECT_EQ(platform::utf8ToGb18030(utf8), gb) << utf8;
    EXPECT_EQ(platform::gb18030ToUtf8(gb), utf8) << utf8;
  }
  EXPECT_EQ(platform::toUtf8("\x94\x39\xFC\x36", "GBK"), std::nullopt);
  EXPECT_EQ(platform::toUtf8("\x94\x39\xFC\x36", "gb18030"), "\U0001F600");
}

// The code points where converters disagree (the vertical punctuation, the
// ideographs once held in the private use area): envelopes keep the mapping
// they have always been written with, both ways, so a name typed with one of
// these characters reaches the server as the same bytes as before and a
// stored text reads back unchanged.
TEST(TextEncoding, Gb18030KeepsTheEnvelopesMappingWhereConvertersDisagree) {
  const std::pair<std::string, std::string> cases[] = {
      {"\u9FB4", "\x82\x35\x90\x37"},  // an ideograph: four bytes, not FE59
      {"\u9FBB", "\x82\x35\x91\x34"},
      {"\uFE10", "\x84\x31\x82\x36"},  // a vertical comma: four bytes, not A6D9
      {"\uFE19", "\x84\x31\x83\x35"},
      {"\uE78D", "\xA6\xD9"},  // the two-byte codes stay in the private use area
      {"\uE81E", "\xFE\x59"},
      {"\uE816", "\xFE\x51"},
  };
  for (const auto& [utf8, gb] : cases) {
    EXPECT_EQ(platform::utf8ToGb18030(utf8), gb) << utf8;
    EXPECT_EQ(platform::gb18030ToUtf8(gb), utf8) << utf8;
  }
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

// Well-formed UTF-8 as Unicode defines it: the shortest form only, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
TEST(TextEncoding, Utf8IsCheckedAsUnicodeDefinesIt) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"\xC2\x80", true},           // U+0080, the first two-byte character
      {"\xDF\xBF", true},           // U+07FF
      {"\xE0\xA0\x80", true},       // U+0800
      {"\xED\x9F\xBF", true},       // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", true},       // U+E000
      {"\xEF\xBF\xBF", true},       // U+FFFF
      {"\xF0\x90\x80\x80", true},   // U+10000
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last
      {"\xC0\xAF", false},          // overlong '/'
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", false},  // overlong U+FFFF
      {"\xED\xA0\x80", false},      // U+D800, a surrogate
      {"\xED\xBF\xBF", false},      // U+DFFF
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},  // lead byte never used
      {"\xFF", false},
      {"\x80", false},       // a trail byte alone
      {"a\xE5\xBC", false},  // cut short at the end
      {"\xE5\xBC"
       "a",
       false},                  // cut short before ASCII
      {"\xF0\x9F\x98", false},  // four-byte lead, two trails
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
    if (!c.valid) {
      EXPECT_FALSE(platform::utf8ToLatin1(c.bytes).has_value()) << testing::PrintToString(c.bytes);
      EXPECT_FALSE(platform::utf8ToGb18030(c.bytes).has_value()) << testing::PrintToString(c.bytes);
    }
  }
}
