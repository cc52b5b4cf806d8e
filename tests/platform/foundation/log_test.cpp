#include "platform/foundation/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/foundation/json_depth.h"
#include "platform/foundation/log_output.h"
#include "support/hostile_values.h"

TEST(Log, SecretsNeverReachALine) {
  std::vector<std::string> lines;
  platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
  platform::registerSecret("k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs");
  platform::log("request", R"({"userName":"agent01","password":"pw1","deviceKey":"abc"})");
  platform::log("answer", "the key is k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs here");
  platform::log("header", R"({"appToken" : "T0K3N","serviceCode":"5001"})");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            R"(request ===== {"userName":"agent01","password":"******","deviceKey":"******"})");
  EXPECT_EQ(lines[1], "answer ===== the key is ****** here");
  EXPECT_EQ(lines[2], R"(header ===== {"appToken" : "******","serviceCode":"5001"})");
}

TEST(Log, RedactJsonMasksNestedSecretMembers) {
  auto in =
      nlohmann::json::parse(R"({"a":{"newPassword":"x","n":1},"list":[{"key":"s"}],"keep":"v"})");
  auto out = platform::redactJson(in);
  EXPECT_EQ(out["a"]["newPassword"], "******");
  EXPECT_EQ(out["a"]["n"], 1);
  EXPECT_EQ(out["list"][0]["key"], "******");
  EXPECT_EQ(out["keep"], "v");
  // An SMS code and a full account number stay out of logs too.
  const auto payment = platform::redactJson(
      {{"verifyCode", "482913"}, {"ignoreCode", "482913"}, {"bankAccount", "6222020200112233"}});
  for (const char* member : {"verifyCode", "ignoreCode", "bankAccount"})
    EXPECT_EQ(payment[member], "******") << member;
}

// Hostile lines pass through the log in linear time and constant stack; the
// secrets in them stay masked.
TEST(Log, HostileLinesAreMaskedWithoutCrashing) {
  std::vector<std::string> lines;
  platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto texts = testenv::hostileJsonObjects();
  for (auto& t : testenv::tooDeepJsonTexts()) texts.push_back(std::move(t));
  texts.push_back({"UnterminatedPassword", "{\"password\":\"" + std::string(1 << 20, 's')});
  texts.push_back({"QuotesOnly", std::string(1 << 20, '"')});
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    lines.clear();
    platform::log("answer", text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("ssssssss"), std::string::npos);
    EXPECT_EQ(lines[0].find("\"password\":\"xxx"), std::string::npos);
  }
  platform::setLogSink(nullptr);
}

TEST(Log, MembersAreFoundAfterStrayQuotes) {
  EXPECT_EQ(platform::redactSecrets(R"(he said "hi {"password":"pw1","a b":"x","key" : "k"})"),
            R"(he said "hi {"password":"******","a b":"x","key" : "******"})");
  EXPECT_EQ(platform::redactSecrets(R"({"message":"a \"password\" here","pwd":"p\"q"})"),
            R"({"message":"a \"password\" here","pwd":"******"})");
}

TEST(Log, NothingIsMaskedWhenNothingIsWritten) {
  platform::setLogSink(nullptr);
  setenv("AGENT_LOG", "0", 1);
  EXPECT_FALSE(platform::logIsWritten());
  platform::log("answer", testenv::objectWithLongValue("message", 1 << 20));
  unsetenv("AGENT_LOG");
  EXPECT_TRUE(platform::logIsWritten());
}

TEST(Log, RedactJsonStopsAtTheNestingLimit) {
  nlohmann::json deep = {{"password", "pw"}};
  for (int i = 0; i < 100000; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  const auto out = platform::redactJson(deep);
  const nlohmann::json* at = &out;
  int depth = 0;
  while (at->is_array()) {
    at = &(*at)[0];
    ++depth;
  }
  EXPECT_EQ(depth, platform::kMaxJsonDepth);
  EXPECT_EQ(*at, "[nested too deep]");
}
