#include "platform/foundation/log.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Log, SecretsNeverReachALine) {
  std::vector<std::string> lines;
  platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
  platform::registerSecret("k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs");
  platform::log("request", R"({"userName":"agent01","password":"pw1","deviceKey":"abc"})");
  platform::log("answer", "the key is k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs here");
  platform::log("header", R"({"appToken" : "T0K3N","serviceCode":"5001"})");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"(request ===== {"userName":"agent01","password":"******","deviceKey":"******"})");
  EXPECT_EQ(lines[1], "answer ===== the key is ****** here");
  EXPECT_EQ(lines[2], R"(header ===== {"appToken" : "******","serviceCode":"5001"})");
}

TEST(Log, RedactJsonMasksNestedSecretMembers) {
  auto in = nlohmann::json::parse(R"({"a":{"newPassword":"x","n":1},"list":[{"key":"s"}],"keep":"v"})");
  auto out = platform::redactJson(in);
  EXPECT_EQ(out["a"]["newPassword"], "******");
  EXPECT_EQ(out["a"]["n"], 1);
  EXPECT_EQ(out["list"][0]["key"], "******");
  EXPECT_EQ(out["keep"], "v");
}
