// The building blocks of the envelope: Base64, gzip, triple DES, MD5 and the
// JSON readers.
#include <gtest/gtest.h>

#include "platform/foundation/json_depth.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/base64.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gb18030.h"
#include "service/codec/gzip.h"
#include "service/codec/json_values.h"
#include "service/codec/md5.h"
#include "support/hostile_values.h"

namespace service {
namespace {

// Checks the codec building blocks one at a time, from raw bytes up to JSON text. Round trips show
// that each encoder and its decoder agree, while fixed literals pin the exact output so that a
// pair wrong in the same way cannot pass. The converters that can fail answer with an optional,
// and the tests keep an empty result apart from no result. The triple DES cases share this
// 30-character key and the 8-byte IV below it.
const std::string kKey = "582039174658203917465820391746";
const std::string kIv = "93857261";

TEST(Base64, StandardRoundTripOfEveryByte) {
  std::string all;
  // The sample holds the zero byte and those above 0x7f, so a codec that stops at a terminator or
  // trips on signed chars fails here.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The sizes cover each remainder modulo 3, which decides whether a text ends in no, two or one
  // padding signs.
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
    const std::string data = all.substr(0, n);
    const std::string text = base64Encode(data);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(base64Decode(text), data);
  }
  EXPECT_EQ(base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64Encode("fo"), "Zm8=");
}

TEST(Base64, DecodingIsStrict) {
  // Length alone is not enough: "Z===" has four characters, but one digit carries 6 bits and
  // cannot fill a byte. "Zm8=Zm8=" shows that padded texts cannot simply be joined.
  for (const char* bad : {"Zm8", "Zm8==", "Zm=8", "Z===", "Zm9v YmFy", "Zm9v\nYmFy", "Zm9v!mFy",
                          "=Zm8", "Zm8=Zm8="}) {
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
  }
  // Empty text is valid and gives an empty string, not an empty optional.
  EXPECT_EQ(base64Decode(""), std::string());
}

TEST(Base64Encoding, BlankAfterEverySixtyCharacters) {
  // 45 bytes make exactly 60 characters (45 / 3 * 4). The blank is added although nothing follows
  // it, hence 61.
  const std::string b45(45, '\x5a');
  const std::string text45 = base64Encoding(b45);
  ASSERT_EQ(text45.size(), 61u);
  EXPECT_EQ(text45.back(), ' ');
  EXPECT_EQ(text45.substr(0, 60), base64Encode(b45));

  // The 46th byte opens a new group of four after the blank: 60 + 1 + 4 = 65, with the padding at
  // 63 and 64.
  const std::string text46 = base64Encoding(b45 + "\x01");
  ASSERT_EQ(text46.size(), 65u);
  EXPECT_EQ(text46[60], ' ');
  EXPECT_EQ(text46.substr(63), "==");

  EXPECT_EQ(base64Encoding("\x0b"), "Cw==");
  EXPECT_EQ(base64Encoding(""), "");
  // 90 bytes: two blanks, the last one closing the text.
  const std::string text90 = base64Encoding(std::string(90, 'x'));
  // 90 bytes give 120 characters and two blanks, at 60 and at 121, since the first blank shifts
  // the second group of sixty by one.
  EXPECT_EQ(text90.size(), 122u);
  EXPECT_EQ(text90[60], ' ');
  EXPECT_EQ(text90[121], ' ');
}

TEST(Gzip, CompressesWithTheGzipWrapperAndInflatesBoth) {
  const std::string text(1000, 'a');
  auto packed = gzipCompress(text);
  ASSERT_TRUE(packed.has_value());
  // 1f 8b are the two bytes that open a gzip stream; a bare zlib or deflate stream would not start
  // with them.
  EXPECT_EQ(packed->substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(inflateAuto(*packed), text);
  // Empty input is treated differently in the two directions: compressing it gives nothing,
  // inflating it gives the empty text.
  EXPECT_FALSE(gzipCompress("").has_value());
  EXPECT_EQ(inflateAuto(""), std::string());
}

TEST(Gzip, TruncatedCorruptOrOversizedStreamsGiveNothing) {
  std::string text;
  // The varied digits keep the packed stream long enough for the cuts and the flipped byte below
  // to land inside compressed data.
  for (int i = 0; i < 2000; ++i) text += std::to_string(i * 7919 % 1000);
  auto packed = gzipCompress(text);
  ASSERT_TRUE(packed.has_value());
  // A gzip trailer is 8 bytes, so cutting 9 also takes the last byte of the compressed data. What
  // was inflated up to there must not be returned.
  EXPECT_FALSE(inflateAuto(packed->substr(0, packed->size() - 9)).has_value());
  EXPECT_FALSE(inflateAuto(packed->substr(0, 12)).has_value());
  std::string corrupt = *packed;
  // A flip in the middle either breaks the decoding or changes the output, which the checksum in
  // the trailer then reveals.
  corrupt[corrupt.size() / 2] ^= 0x55;
  EXPECT_FALSE(inflateAuto(corrupt).has_value());
  EXPECT_FALSE(inflateAuto("not a stream at all").has_value());
  // The second argument caps the inflated size, and the cap is inclusive: the exact size passes,
  // one byte less is refused.
  EXPECT_FALSE(inflateAuto(*packed, text.size() - 1).has_value());
  EXPECT_EQ(inflateAuto(*packed, text.size()), text);
}

TEST(TripleDes, KnownCipherTextAndPadding) {
  // The PKCS#7 output is always one to eight bytes longer than the input.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 16u}) {
    auto cipher = tripleDesCbc(std::string(n, 'q'), kKey, kIv, true);
    ASSERT_TRUE(cipher.has_value());
    // Whole blocks get a full block of padding: 7 bytes become 8, but 8 become 16, and empty input
    // still gives 8.
    EXPECT_EQ(cipher->size(), (n / 8 + 1) * 8);
    EXPECT_EQ(tripleDesCbc(*cipher, kKey, kIv, false), std::string(n, 'q'));
  }
  // Only the first 24 bytes of the key text reach the cipher.
  EXPECT_EQ(tripleDesCbc("abc", kKey, kIv, true),
            tripleDesCbc("abc", kKey.substr(0, 24), kIv, true));
}

TEST(TripleDes, ShortKeyOrIvAndBadCipherTextGiveNothing) {
  // 23 bytes is one short of the 24 the cipher takes; a short key is refused, not filled up. The
  // same goes for the 7-byte IV below.
  EXPECT_FALSE(tripleDesCbc("abc", kKey.substr(0, 23), kIv, true).has_value());
  EXPECT_FALSE(tripleDesCbc("abc", "", kIv, true).has_value());
  EXPECT_FALSE(tripleDesCbc("abc", kKey, "1234567", true).has_value());
  EXPECT_FALSE(tripleDesCbc("12345", kKey, kIv, false).has_value());  // not whole blocks
  EXPECT_FALSE(EnvelopeDES::TripleDES("abc", 2, kKey).has_value());
  EXPECT_FALSE(EnvelopeDES::TripleDES("abc", EnvelopeDES::kEncrypt, "short").has_value());
  EXPECT_FALSE(EnvelopeDES::TripleDES("not base64", EnvelopeDES::kDecrypt, kKey).has_value());
}

TEST(TripleDes, TextRoutineRoundTripsUtf8AndRefusesOtherPlainBytes) {
  auto cipher = EnvelopeDES::TripleDES("保单 policy", EnvelopeDES::kEncrypt, kKey);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(EnvelopeDES::TripleDES(*cipher, EnvelopeDES::kDecrypt, kKey), "保单 policy");
  // Plain bytes that are not UTF-8 are no text.
  auto raw = tripleDesCbc("\xff\xfe\x80", kKey, kIv, true);
  // tripleDesCbc works on bytes and accepts these; the refusal below comes from TripleDES, which
  // answers only with valid UTF-8.
  ASSERT_TRUE(raw.has_value());
  EXPECT_FALSE(EnvelopeDES::TripleDES(base64Encode(*raw), EnvelopeDES::kDecrypt, kKey).has_value());
}

TEST(Gb18030, SameAsThePlatformConversionsOnMixedText) {
  // The samples mix one-, two- and four-byte GB18030 characters, some at the very end of the text,
  // where a converter could read past it or drop the last one.
  for (const std::string text : {"", "ascii only {\"a\":1}", "中文abc李四", "a\u0080b\u00ff",
                                 "😀 emoji 𠀀", "末尾中", "中\x01文\x01", "张三,李四,王五"}) {
    auto gb = envelopeToGb18030(text);
    ASSERT_TRUE(gb.has_value()) << text;
    EXPECT_EQ(gb, platform::utf8ToGb18030(text)) << text;
    EXPECT_EQ(envelopeFromGb18030(*gb), text);
  }
}

TEST(Gb18030, InvalidInputGivesNothing) {
  // These are sequences cut after one, two or three bytes, bytes that cannot start a character and
  // a bad second byte. "ok\xd6" shows that a good beginning is not returned on its own.
  for (const std::string bytes :
       {"\x81", "a\x80", "\xff", "\x81\x30", "\x81\x30\x81", "\x81\x20", "ok\xd6"}) {
    EXPECT_FALSE(envelopeFromGb18030(bytes).has_value()) << bytes;
    EXPECT_FALSE(platform::gb18030ToUtf8(bytes).has_value()) << bytes;
  }
  // A lead byte without its follower, an encoded surrogate (U+D800) and bytes that UTF-8 never
  // uses.
  for (const std::string utf8 : {"\xc3", "a\xed\xa0\x80", "\xff\xfe"}) {
    EXPECT_FALSE(envelopeToGb18030(utf8).has_value()) << utf8;
  }
}

TEST(Md5, UpperAndLowerCase) {
  EXPECT_EQ(md5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(md5Hex("abc", false), "900150983cd24fb0d6963f7d28e17f72");
  // The digest runs over the UTF-8 bytes of the text; e4 b8 ad is the same character spelled out.
  EXPECT_EQ(md5("中"), md5Hex("\xe4\xb8\xad", true));
}

TEST(JsonValues, IntegerValueReadsNumbersAndTexts) {
  // Texts are read like a leading integer: blanks are skipped, reading stops at the first other
  // character ("-3x" gives -3), no digits give 0, and too large a number stops at INT64_MAX.
  const std::vector<std::pair<nlohmann::json, int64_t>> cases = {
      {1, 1},
      {"1", 1},
      {" 1", 1},
      {"1.9", 1},
      {1.9, 1},
      {-3, -3},
      {"-3x", -3},
      {"abc", 0},
      {nullptr, 0},
      {true, 1},
      {"", 0},
      {nlohmann::json::object(), 0},
      {4300000000123LL, 4300000000123LL},
      {"99999999999999999999", INT64_MAX},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(integerValue(value), expected) << value;
}

TEST(JsonValues, CompactTextKeepsChineseAndTextValueReadsMembers) {
  const nlohmann::json body = {{"customerName", "李四"}, {"pageNo", "1"}};
  EXPECT_EQ(compactJson(body), "{\"customerName\":\"李四\",\"pageNo\":\"1\"}");
  // A byte that is not UTF-8 becomes U+FFFD (ef bf bd) instead of making the serialiser throw.
  EXPECT_EQ(compactJson(nlohmann::json(std::string("a\xff"))), "\"a\xef\xbf\xbd\"");
  EXPECT_EQ(textValue(5086), "5086");
  EXPECT_EQ(textValue("5086"), "5086");
  EXPECT_EQ(textValue(nullptr), "");
  // Asking a value that is no object for a member gives null, so callers need no type check first.
  EXPECT_TRUE(member(nlohmann::json::array(), "x").is_null());
  EXPECT_EQ(member(body, "pageNo"), "1");
  EXPECT_FALSE(parseJson("{").has_value());
  EXPECT_EQ(parseJson("[1]"), nlohmann::json::array({1}));
}

TEST(JsonValues, TextNestedDeeperThanTheLimitIsNotJson) {
  // The limit is inclusive: exactly kMaxJsonDepth levels still parse.
  EXPECT_TRUE(parseJson(testenv::nestedArrays(platform::kMaxJsonDepth)).has_value());
  EXPECT_FALSE(parseJson(testenv::nestedArrays(platform::kMaxJsonDepth + 1)).has_value());
  // Brackets inside texts do not count.
  EXPECT_TRUE(parseJson("[\"" + std::string(1000, '[') + "\"]").has_value());
  for (const auto& [name, text] : testenv::tooDeepJsonTexts())
    EXPECT_FALSE(parseJson(text).has_value()) << name;
}

// The depth is read as the parser reads the text: a backslash escapes the
// one character after it inside a text, so an escaped quote does not end the
// text, and an escaped backslash does not escape the quote that follows.
TEST(JsonValues, TheDepthCountsBracketsOutsideTextsAsEscapesEndThem) {
  // Four levels, which make five inside the outer array of a row: over the limit of 3 when they
  // count, and one level in all when they sit inside a text.
  const std::string deep = std::string(4, '[') + std::string(4, ']');
  const struct {
    const char* name;
    std::string text;
    bool within;  // at a limit of 3
    bool json = true;
  } rows[] = {
      {"brackets after an escaped quote are still in the text", "[\"a\\\"" + deep + "\"]", true},
      {"brackets after an escaped backslash are outside the text", "[\"a\\\\\"," + deep + "]",
       false},
      {"brackets after an escaped character and the text's end count", "[\"\\n\"," + deep + "]",
       false},
      {"brackets within the limit after an escape", "[\"\\t\",[[]]]", true},
      {"an empty text ends at its second quote", "[\"\"," + deep + "]", false},
      // Log lines are not always JSON: a closing bracket with none open
      // makes no room for more, and each closing one makes room again.
      {"closing brackets before any open make no room", "]]]][[[[", false, false},
      {"each closed bracket makes room again", "[[[]]][[[]]]", true, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::jsonTextDepthWithin(row.text, 3), row.within)
        << row.name << ": " << row.text;
    // parseJson applies the platform's own limit, not 3, so rows marked too deep must parse as
    // well. This proves that the sample is real JSON and that its escapes mean what the row says.
    if (row.json) EXPECT_TRUE(parseJson(row.text).has_value()) << row.name << " is JSON";
  }
}

TEST(JsonValues, HostileButWellFormedTextsRoundTrip) {
  for (const auto& [name, text] : testenv::hostileJsonObjects()) {
    auto value = parseJson(text);
    ASSERT_TRUE(value.has_value()) << name;
    // Values are compared, not texts, because spacing and member order may change on the way
    // through compactJson.
    EXPECT_EQ(parseJson(compactJson(*value)), value) << name;
  }
}

}  // namespace
}  // namespace service
