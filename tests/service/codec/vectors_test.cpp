// Known-answer vectors made with an independent encoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/settings.h"
#include "service/codec/base64.h"
#include "service/codec/security_string.h"
#include "support/test_env.h"

namespace service {
namespace {

// Checks the codec against recorded answers, which catches a change that a round trip would hide
// because both directions moved together. The fixture loads the vector file anew before each test,
// and a failure there keeps the test body from running. The tests then walk the file's lists and
// compare decoding, encoding, digests and the spaced Base64 layout with what was recorded.
class EnvelopeVectors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The vectors are outside data the checkout does not hold: missing,
    // they fail the check (a skip would pass it green), saying where they
    // were looked for.
    auto dir = testenv::sharedTestData();
    ASSERT_TRUE(dir) << "the shared test data folder is absent: expected at "
                     << std::filesystem::absolute(testenv::sharedTestDataPlace()).string()
                     << " (beside the checkout, as ../shared/testdata, or where "
                        "AGENT_SHARED_TESTDATA says)";
    std::ifstream in(*dir / "envelope-vectors.json");
    ASSERT_TRUE(in) << "envelope-vectors.json is absent from "
                    << std::filesystem::absolute(*dir).string();
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and so
    // fails the next check with a readable message.
    vectors_ = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(vectors_.is_object()) << "envelope-vectors.json does not parse";
  }

  // Anything but "session" means the fixed key. The key texts come from the vector file, not from
  // the settings, and must be present, since a const lookup does not add a missing member.
  std::string keyFor(const nlohmann::json& entry) const {
    return entry["key"] == "session" ? vectors_["sessionKeyText"].get<std::string>()
                                     : vectors_["fixedKeyText"].get<std::string>();
  }

  nlohmann::json vectors_;
};

std::string fromHex(const std::string& hex) {
  std::string out;
  // Takes two digits a byte, so "0b5a" gives two bytes; an odd last digit is dropped. Digits that
  // are not hex make std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

TEST_F(EnvelopeVectors, KeyAndIvAreTheSettingsDefaults) {
  auto& settings = platform::Settings::shared();
  EXPECT_EQ(vectors_["fixedKeyText"], settings.text(platform::setting::kEnvelopeKeyText));
  EXPECT_EQ(vectors_["iv"], settings.text(platform::setting::kEnvelopeIv));
}

TEST_F(EnvelopeVectors, EveryCipherDecodesToItsText) {
  // Guards the loop, which would pass without checking anything. A missing list reads as null,
  // which also counts as empty.
  ASSERT_FALSE(vectors_["cipher"].empty());
  for (const auto& entry : vectors_["cipher"]) {
    SCOPED_TRACE(entry["text"].get<std::string>());
    auto text =
        SecurityString::DecryptionAndDecompress(entry["encoded"].get<std::string>(), keyFor(entry));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, entry["text"].get<std::string>());
  }
}

TEST_F(EnvelopeVectors, EveryGzipCipherIsReproducedByteForByte) {
  int compared = 0;
  for (const auto& entry : vectors_["cipher"]) {
    // Encoding writes the gzip wrapper, so entries with another wrapper can be decoded but not
    // reproduced.
    if (entry["wrapper"] != "gzip") continue;
    SCOPED_TRACE(entry["text"].get<std::string>());
    auto encoded =
        SecurityString::compressAndEncryption_3DES(entry["text"].get<std::string>(), keyFor(entry));
    ASSERT_TRUE(encoded.has_value());
    // Stricter than decoding: the compressed bytes must match too, so another compression level
    // can fail here while the text stays readable.
    EXPECT_EQ(*encoded, entry["encoded"].get<std::string>());
    ++compared;
  }
  // Fails when no entry had the gzip wrapper and the loop skipped them all.
  EXPECT_GT(compared, 0);
}

TEST_F(EnvelopeVectors, FixedKeyEntriesDecodeWithTheEmptyKey) {
  for (const auto& entry : vectors_["cipher"]) {
    if (entry["key"] != "fixed") continue;
    // The empty key falls back to the fixed key of the settings, so this ties that fallback to the
    // recorded texts.
    auto text = SecurityString::DecryptionAndDecompress(entry["encoded"].get<std::string>(), "");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, entry["text"].get<std::string>());
  }
}

TEST_F(EnvelopeVectors, DigestsMatch) {
  ASSERT_FALSE(vectors_["digest"].empty());
  for (const auto& entry : vectors_["digest"]) {
    EXPECT_EQ(SecurityString::encryptin_MD5(entry["envelope"].get<std::string>(),
                                            entry["appToken"].get<std::string>()),
              entry["digest"].get<std::string>());
  }
}

TEST_F(EnvelopeVectors, Base64EncodingLayoutMatches) {
  ASSERT_FALSE(vectors_["base64Encoding"].empty());
  for (const auto& entry : vectors_["base64Encoding"]) {
    const std::string hex = entry["hex"];
    // Names the failing entry by its byte count, which decides where blanks and padding fall.
    SCOPED_TRACE(hex.size() / 2);
    EXPECT_EQ(base64Encoding(fromHex(hex)), entry["text"].get<std::string>());
  }
}

}  // namespace
}  // namespace service
