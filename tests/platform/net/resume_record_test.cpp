// The record a resumable download keeps beside its partial file, as read
// back from the file: what it wrote comes back whole, a record written
// before digests were kept still resumes, and a record spoiled in any of its
// lines is none (the download starts again rather than trusting it).
#include "platform/net/resume_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_env.h"

namespace platform {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace resume_record_test {

const std::string kDigestHex(64, 'a');

TEST(ResumeRecordFile, AWrittenRecordComesBackAndASpoiledOneIsNone) {
  const auto folder = testenv::freshDir("resume_record");
  const std::string digest(32, '\xaa');
  ASSERT_TRUE((ResumeRecord{123456, "\"etag-1\"", digest}.write(folder / "written")));
  const auto written = ResumeRecord::read(folder / "written");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->total, 123456);
  EXPECT_EQ(written->validator, "\"etag-1\"");
  EXPECT_EQ(written->digest, digest);

  const struct {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"whole", "100\n\"v\"\n" + kDigestHex + "\n", true},
      {"written before digests were kept", "100\n\"v\"\n", true},
      {"every hex digit",
       "100\nv\n0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n", true},
      {"a digit not hex, first of its pair", "100\nv\n" + kDigestHex.substr(0, 62) + "ga\n", false},
      {"a digit not hex, second of its pair", "100\nv\n" + kDigestHex.substr(0, 62) + "ag\n",
       false},
      {"capital hex", "100\nv\n" + std::string(64, 'A') + "\n", false},
      {"an odd number of digits", "100\nv\n" + kDigestHex.substr(0, 63) + "\n", false},
      {"a digest one byte short", "100\nv\n" + kDigestHex.substr(0, 62) + "\n", false},
      {"a total of none", "0\nv\n" + kDigestHex + "\n", false},
      {"a total below none", "-5\nv\n" + kDigestHex + "\n", false},
      {"a total not a number", "many\nv\n" + kDigestHex + "\n", false},
      {"one line", "100", false},
      {"a nothing in the digest, first of its pair",
       "100\nv\n" + std::string(1, '\0') + kDigestHex.substr(1) + "\n", false},
      {"a nothing in the digest, second of its pair",
       "100\nv\na" + std::string(1, '\0') + kDigestHex.substr(2) + "\n", false},
      // A record holds a total, one header value and a digest: 4 KB at most.
      {"4 KB", "100\n" + std::string(4026, 'v') + "\n" + kDigestHex + "\n", true},
      {"a byte past 4 KB", "100\n" + std::string(4027, 'v') + "\n" + kDigestHex + "\n", false},
  };
  for (const auto& c : cases) {
    const auto file = folder / "record";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const auto record = ResumeRecord::read(file);
    EXPECT_EQ(record.has_value(), c.read) << c.what;
    if (record && c.read) EXPECT_EQ(record->total, 100) << c.what;
  }
  // A file of one byte is a whole to resume too.
  std::ofstream(folder / "one", std::ios::binary) << "1\nv\n" << kDigestHex << "\n";
  const auto one = ResumeRecord::read(folder / "one");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->total, 1);
}

// Only the validator of the file kept tells that a part is the rest of it:
// a record without one continues nothing, whatever the part names.
TEST(ResumeRecordFile, ARecordWithoutAValidatorContinuesNothing) {
  const HttpResponse part{
      206, {{"Content-Range", "bytes 100-199/200"}, {"Content-Length", "100"}}, {}};
  HttpResponse tagged = part;
  tagged.headers.emplace_back("ETag", "\"v1\"");
  EXPECT_TRUE(continuesPartialFile(tagged, 100, ResumeRecord{200, "\"v1\"", {}}));
  EXPECT_FALSE(continuesPartialFile(tagged, 100, ResumeRecord{200, "", {}}));
  EXPECT_FALSE(continuesPartialFile(part, 100, ResumeRecord{200, "", {}}));
}

}  // namespace resume_record_test
}  // namespace platform
