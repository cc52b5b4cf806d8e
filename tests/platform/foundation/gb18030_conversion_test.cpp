#include "platform/foundation/gb18030_conversion.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/charset_engine.h"

namespace {

// ICU's GB18030, strict both ways: the mapping envelopes have always been
// written with.
class IcuGb18030 {
 public:
  IcuGb18030() {
    UErrorCode status = U_ZERO_ERROR;
    gb_ = ucnv_open("GB18030", &status);
    utf8_ = ucnv_open("UTF-8", &status);
    for (auto* c : {gb_, utf8_}) {
      ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
      ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
  }
  ~IcuGb18030() {
    ucnv_close(gb_);
    ucnv_close(utf8_);
  }
  IcuGb18030(const IcuGb18030&) = delete;
  IcuGb18030& operator=(const IcuGb18030&) = delete;

  std::optional<std::string> decode(const std::string& gb) { return convert(utf8_, gb_, gb); }
  std::optional<std::string> encode(const std::string& utf8) { return convert(gb_, utf8_, utf8); }

 private:
  static std::optional<std::string> convert(UConverter* to, UConverter* from,
                                            const std::string& in) {
    std::string out(in.size() * 4 + 16, '\0');
    char* target = out.data();
    const char* source = in.data();
    UChar pivot[16];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(),
                   pivot, &pivotSource, &pivotTarget, pivot + 16, true, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(target - out.data()));
    return out;
  }

  UConverter* gb_ = nullptr;
  UConverter* utf8_ = nullptr;
};

std::optional<std::string> run(platform::CharsetConversion& conversion, const std::string& in) {
  std::string out;
  if (!conversion.append(in, out)) return std::nullopt;
  return out;
}

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

class Gb18030Conversion : public ::testing::Test {
 protected:
  std::unique_ptr<platform::CharsetConversion> toUtf8_ =
      platform::openConversion("UTF-8", "GB18030");
  std::unique_ptr<platform::CharsetConversion> toGb_ = platform::openConversion("GB18030", "UTF-8");
  IcuGb18030 icu_;
};

// Every two-byte code and every four-byte code of the basic plane reads as
// ICU reads it (the same character, or refused alike); of the other planes'
// codes, every seventh.
TEST_F(Gb18030Conversion, ReadsEveryCodeAsTheEnvelopesAlwaysHave) {
  ASSERT_TRUE(toUtf8_);
  int differ = 0;
  auto check = [&](const std::string& gb) {
    if (run(*toUtf8_, gb) != icu_.decode(gb) && ++differ <= 10)
      ADD_FAILURE() << "reads " << ::testing::PrintToString(gb) << " otherwise";
  };
  for (int b1 = 0x81; b1 <= 0xFE; ++b1)
    for (int b2 = 0x40; b2 <= 0xFE; ++b2) check({static_cast<char>(b1), static_cast<char>(b2)});
  int n = 0;
  for (int b1 = 0x81; b1 <= 0xFE; ++b1)
    for (int b2 = 0x30; b2 <= 0x39; ++b2)
      for (int b3 = 0x81; b3 <= 0xFE; ++b3)
        for (int b4 = 0x30; b4 <= 0x39; ++b4)
          if (b1 <= 0x84 || ++n % 7 == 0)
            check({static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                   static_cast<char>(b4)});
  EXPECT_EQ(differ, 0);
}

// Every character of the basic plane and every seventh of the others (with
// the six ideographs the two converters place differently) is written as ICU
// writes it.
TEST_F(Gb18030Conversion, WritesEveryCharacterAsTheEnvelopesAlwaysHave) {
  ASSERT_TRUE(toGb_);
  int differ = 0;
  auto check = [&](char32_t c) {
    const std::string utf8 = utf8Of(c);
    if (run(*toGb_, utf8) != icu_.encode(utf8) && ++differ <= 10)
      ADD_FAILURE() << "writes U+" << std::hex << static_cast<uint32_t>(c) << " otherwise";
  };
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if ((c < 0xD800 || c > 0xDFFF) && (c < 0x10000 || c % 7 == 0)) check(c);
  for (char32_t c : {0x20087, 0x20089, 0x200CC, 0x215D7, 0x2298F, 0x241FE}) check(c);
  EXPECT_EQ(differ, 0);
}

// Characters the converters disagree on, among ordinary text, both ways and
// in one piece; a broken sequence after one of them is still refused, and
// refused input leaves what was there before.
TEST_F(Gb18030Conversion, ConvertsWholeTextsAroundTheDisagreements) {
  ASSERT_TRUE(toUtf8_ && toGb_);
  const std::string text = "张三丰\u9FB4 agent01\uFE10密码\uE816\U00020087。";
  const auto gb = run(*toGb_, text);
  ASSERT_TRUE(gb);
  EXPECT_EQ(gb, icu_.encode(text));
  EXPECT_EQ(run(*toUtf8_, *gb), text);

  std::string out = "kept";
  EXPECT_FALSE(toUtf8_->append("\xFE\x51\x81", out));
  EXPECT_FALSE(toUtf8_->append("\xA6\xD9\x81\x20", out));
  EXPECT_FALSE(toGb_->append("\xEF\xB8\x90\xC3", out));
  EXPECT_EQ(out, "kept");
}

}  // namespace
