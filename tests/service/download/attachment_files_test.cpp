// Where attachment files lie, the download address, and the row texts.
#include "service/download/attachment_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/settings.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_texts.h"
#include "service/session/shared_instance.h"

namespace {

// Builds a record in memory only; nothing is stored in the database.
Resouce record(std::string id, std::string name, std::string type = "01") {
  Resouce r;
  r.resouceID = std::move(id);
  r.resouceName = std::move(name);
  r.resouceType = std::move(type);
  return r;
}

// A file name is the id, "_" and the server's name, with each separator or control character
// turned into "_". Dots stay, since without separators they lead nowhere: "../../etc/passwd"
// becomes ".._.._etc_passwd" less its first part only if the id is dropped, so the id must stay in
// front.
TEST(AttachmentFiles, ServerNamesStayInsideTheirFolders) {
  const auto documents = platform::AppPaths::shared().documentsDir();
  const auto temp = platform::AppPaths::shared().documentsTempDir();
  struct Case {
    std::string id, name, fileName;
  };
  // In the last row the three characters give three "_", and with the joining one the name is
  // "6____". The id ".." is harmless once "_x" follows it.
  for (const Case& c : std::vector<Case>{
           {"12", "plan 'a' & b.pdf", "12_plan 'a' & b.pdf"},
           {"12", "../../etc/passwd", "12_.._etc_passwd"},
           {"..", "x", ".._x"},
           {"7", "a\\b/c.doc", "7_a_b_c.doc"},
           // Control characters become "_" as separators do.
           {"3104", "a\nb.pdf", "3104_a_b.pdf"},
           {"3104", "a\r\nb\t.pdf", "3104_a__b_.pdf"},
           {"5", "x\x1b[31m\x7f.doc", "5_x_[31m_.doc"},
           {"6", "\x01/\x1f", "6____"},
       }) {
    SCOPED_TRACE(c.name);
    const auto r = record(c.id, c.name);
    ASSERT_TRUE(attachmentFilePath(r));
    EXPECT_EQ(*attachmentFilePath(r), documents / c.fileName);
    EXPECT_EQ(*attachmentPartialFilePath(r), temp / c.fileName);
    // The finished, partial and arrived files share one name and differ only in their folder.
    EXPECT_EQ(*attachmentArrivalFilePath(r), temp / "arrived" / c.fileName);
  }
  // A NUL is not replaced as other control characters are: the record gets no path at all.
  const auto withNul = record("1", std::string("a\0b", 3));
  EXPECT_FALSE(attachmentFilePath(withNul));
  EXPECT_FALSE(attachmentPartialFilePath(withNul));
}

TEST(AttachmentFiles, EveryQueryValueOfTheAddressIsPercentEncoded) {
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, "http://agent.test:8080");
  SharedInstance::resetForTesting();
  // Left raw, the "&" would end the value and begin another parameter, so it must arrive as %26.
  SharedInstance::sharedInstance().setUserId("10&01");
  // The user comes from the shared instance. A space becomes %20 and not "+", the apostrophes
  // stay, and the two Chinese characters become six escapes, one for each UTF-8 byte.
  EXPECT_EQ(attachmentDownloadUrl(record("A=1", "计划 'a'&b.pdf", "0#1")),
            "http://agent.test:8080/vek/servlet/getAttachment?userId=10%2601&userToken=XVQ"
            "&attachmentId=A%3D1&attachmentName=%E8%AE%A1%E5%88%92%20%27a%27%26b.pdf"
            "&attachmentType=0%231");

  platform::Settings::shared().set(platform::setting::kAttachmentUserToken, "T?K");
  // Here the user is passed in, the token comes from the setting just changed, and the extra pair
  // goes to the end.
  EXPECT_EQ(attachmentServletUrl("9", "5", "n.pdf", "02", {{"onloadType", "1"}}),
            "http://agent.test:8080/vek/servlet/getAttachment?userId=9&userToken=T%3FK"
            "&attachmentId=5&attachmentName=n.pdf&attachmentType=02&onloadType=1");
  SharedInstance::resetForTesting();
}

// Speeds are cut, not rounded: 300 bytes are 0.29 KB and show as 0.2, and 9.99 KB shows as 9.9.
// From 10 KB on the decimal is dropped. A rate above zero never shows as 0, so 3 bytes give 0.1.
TEST(AttachmentRowTexts, FormatsOfTheRow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double progress;
    std::optional<float> bar;
    const char* percentage;
  };
  // Values outside 0 to 1 are brought to the nearer end. NaN, the share of an unknown whole, gives
  // no bar value but still the text "0%".
  for (const Case& c : std::vector<Case>{{0.0, 0.0f, "0%"},
                                         {0.374, 0.374f, "37%"},
                                         {1.0, 1.0f, "100%"},
                                         {1.7, 1.0f, "100%"},
                                         {-0.2, 0.0f, "0%"},
                                         {nan, std::nullopt, "0%"}}) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(attachmentBarProgress(c.progress), c.bar);
    EXPECT_EQ(attachmentPercentageText(c.progress), c.percentage);
  }
  // A slow download shows the rate it has.
  for (const auto& [bytesPerSecond, shown] :
       std::vector<std::pair<double, std::string>>{{0, "0KB/s"},
                                                   {-5, "0KB/s"},
                                                   {3, "0.1KB/s"},
                                                   {300, "0.2KB/s"},
                                                   {3.96 * 1024, "3.9KB/s"},
                                                   {9.99 * 1024, "9.9KB/s"},
                                                   {10 * 1024, "10KB/s"},
                                                   {123.7 * 1024, "123KB/s"}})
    EXPECT_EQ(attachmentSpeedText(bytesPerSecond), shown) << bytesPerSecond;
  EXPECT_EQ(attachmentSizeText(0), "0.00M");
  EXPECT_EQ(attachmentSizeText(1048576), "1.00M");
  EXPECT_EQ(attachmentSizeText(2.5 * 1048576), "2.50M");
  // The stored form is the plain byte count with six decimals, unlike the row's text in units of
  // 1048576 bytes.
  EXPECT_EQ(attachmentSizeRecordText(1048576), "1048576.000000");
  EXPECT_EQ(attachmentSizeRecordText(0), "0.000000");
}

}  // namespace
