#include "platform/foundation/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/foundation/json_depth.h"
#include "platform/foundation/log_output.h"
#include "platform/foundation/personal_members.h"
#include "platform/foundation/personal_numbers.h"
#include "support/hostile_values.h"
#include "support/log_sink_guard.h"

TEST(Log, SecretsNeverReachALine) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  platform::registerSecret("k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs");
  platform::log("request", R"({"userName":"agent01","password":"pw1","deviceKey":"abc"})");
  platform::log("answer", "the key is k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs here");
  platform::log("header", R"({"appToken" : "T0K3N","serviceCode":"5001"})");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            R"(request ===== {"userName":"******","password":"******","deviceKey":"******"})");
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
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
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

TEST(Log, PushTokenAndMembersNamedWithDigitsAreMasked) {
  EXPECT_EQ(platform::redactSecrets(R"({"deviceToken2":"a1b2c3d4e5","x2":"keep"})"),
            R"({"deviceToken2":"******","x2":"keep"})");
  EXPECT_EQ(platform::redactJson({{"deviceToken2", "a1b2c3d4e5"}})["deviceToken2"], "******");
}

// Personal numbers keep only their ends wherever they stand in a line;
// other numbers stay as they are.
TEST(Log, PersonalNumbersShowOnlyTheirEnds) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"certiCode":"11010519850315232X"})", R"({"certiCode":"110105********232X"})"},
      {"idNo=110105198503152321;", "idNo=110105********2321;"},
      {"old 110105850315232 id", "old 110105******232 id"},
      {R"({"mobile":"13800138000","tel":13912345678})",
       R"({"mobile":"138****8000","tel":139****5678})"},
      {"account 6222020200112233445 paid", "account 6222***********3445 paid"},
      // Not personal: short numbers, amounts, times, numbers inside words.
      {"policy 20261214 prem 1234.56 at 1765700000123",
       "policy 20261214 prem 1234.56 at 1765700000123"},
      {"token a13800138000 and 13800138000b", "token a13800138000 and 13800138000b"},
      {"12345678901", "12345678901"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::redactSecrets(c.in), c.out) << c.in;
}

// A person's data is masked by the member that holds it, whatever the
// value looks like: names, addresses, birthdays and employers whole;
// certificate, telephone and account numbers whole too, unless they have
// the shape of an identity, mobile or account number, which keeps its ends.
// Codes, counts and member names stay.
TEST(Log, PersonalMembersAreMaskedByTheirNames) {
  const struct {
    const char* in;
    const char* out;
    const char* json = nullptr;  // what redactJson gives, when not `out`
  } cases[] = {
      {R"({"realName":"王芳","address":"北京市朝阳区建国路88号","birthday":"1986-04-18"})",
       R"({"realName":"******","address":"******","birthday":"******"})"},
      {R"({"certiType":"3","certiCode":"E10000042","companyName":"远航贸易有限公司"})",
       R"({"certiType":"3","certiCode":"******","companyName":"******"})"},
      {R"({"certiCode":"110105198503152321","userName":"13800138000","contectTel":"010-65512345"})",
       R"({"certiCode":"110105********2321","userName":"138****8000","contectTel":"******"})"},
      {R"({"holder":{"realName":"李伟","mobile":13900139000},"insured":{"name":"Linda Wang"}})",
       R"({"holder":{"realName":"******","mobile":139****9000},"insured":{"name":"******"}})",
       R"({"holder":{"realName":"******","mobile":"139****9000"},"insured":{"name":"******"}})"},
      {R"({"accountName":"王芳","accountCotent":"95599-8000123","email":"a@example.cn"})",
       R"({"accountName":"******","accountCotent":"******","email":"******"})"},
      {R"({"agentRealName" : "张伟", "birthday": 19860418, "realName": null})",
       R"({"agentRealName" : "******", "birthday": ******, "realName": null})",
       R"({"agentRealName":"******","birthday":"******","realName":null})"},
      {R"({"code":200,"totalCount":3,"productName":"康乐人生","customerList":[]})",
       R"({"code":200,"totalCount":3,"productName":"康乐人生","customerList":[]})"},
      // A "5025" answer: a product's "name" (its object holds premiums, a
      // slogan or a large picture, before or after the name) stays; the
      // name of a person beside or inside it does not.
      {R"({"code":"200","productList":[{"id":1001,"name":"康乐人生","oldPrem":120.5,"newPrem":99,)"
       R"("picId":"p1","slogan":"安心"},{"name":"金色年华","largePicId":"p2","keeper":{"name":"王芳"}}],)"
       R"("customer":{"name":"李伟","id":7}})",
       R"({"code":"200","productList":[{"id":1001,"name":"康乐人生","oldPrem":120.5,"newPrem":99,)"
       R"("picId":"p1","slogan":"安心"},{"name":"金色年华","largePicId":"p2","keeper":{"name":"******"}}],)"
       R"("customer":{"name":"******","id":7}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::redactSecrets(c.in), c.out) << c.in;
    // The JSON road masks the same members (numbers become masked texts).
    EXPECT_EQ(platform::redactJson(nlohmann::json::parse(c.in)),
              nlohmann::json::parse(c.json ? c.json : c.out))
        << c.in;
  }
  // A line cut inside a product's object still keeps the product's name.
  EXPECT_EQ(platform::redactSecrets(R"(answer {"productList":[{"name":"康乐人生","newPrem":9)"),
            R"(answer {"productList":[{"name":"康乐人生","newPrem":9)");
  // What a server keeps of its requests, for inspection, masks secrets only.
  const auto kept = platform::redactJson({{"realName", "王芳"}, {"password", "pw1"}},
                                         platform::Redaction::kSecretsOnly);
  EXPECT_EQ(kept["realName"], "王芳");
  EXPECT_EQ(kept["password"], "******");
}

TEST(Log, LongLinesAreCutWithTheBytesLeftOut) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  const std::string value(3 * platform::kMaxLogLineBytes, 'a');
  platform::log("answer", value);
  // A cut in the middle of a character moves to its start.
  std::string chinese;
  while (chinese.size() < 2 * platform::kMaxLogLineBytes) chinese += "保";
  platform::log(chinese);
  logSink.end();
  ASSERT_EQ(lines.size(), 2u);
  const size_t whole = std::string("answer ===== ").size() + value.size();
  EXPECT_LE(lines[0].size(), platform::kMaxLogLineBytes + 64);
  EXPECT_NE(
      lines[0].find("[" + std::to_string(whole - platform::kMaxLogLineBytes) + " bytes left out]"),
      std::string::npos)
      << lines[0].substr(platform::kMaxLogLineBytes);
  const size_t kept = lines[1].find(" ... [");
  ASSERT_NE(kept, std::string::npos);
  EXPECT_EQ(kept % 3, 0u);
  EXPECT_EQ(lines[1].substr(kept),
            " ... [" + std::to_string(chinese.size() - kept) + " bytes left out]");
}

// Which members of an answer or request the log masks, by name in any case;
// a name no member list holds, the empty name and a long name are none.
TEST(PersonalMembers, AMemberIsKnownByItsNameInAnyCase) {
  using platform::PersonalMember;
  const struct {
    std::string name;
    PersonalMember kind;
    bool product, nameItself;
  } rows[] = {
      {"customerName", PersonalMember::kText, false, false},
      {"ROWVALUE", PersonalMember::kText, false, false},
      {"name", PersonalMember::kText, false, true},
      {"Name", PersonalMember::kText, false, true},
      {"mail", PersonalMember::kNone, false, false},
      {"nam", PersonalMember::kNone, false, false},
      {"certiCode", PersonalMember::kNumber, false, false},
      {"salaryAcc", PersonalMember::kNumber, false, false},
      {"oldPrem", PersonalMember::kNone, true, false},
      {"LARGEPICID", PersonalMember::kNone, true, false},
      {"", PersonalMember::kNone, false, false},
      {std::string(40, 'a'), PersonalMember::kNone, false, false},
      {"customername" + std::string(30, ' '), PersonalMember::kNone, false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(platform::personalMemberKind(row.name), row.kind) << "\"" << row.name << "\"";
    EXPECT_EQ(platform::isProductMember(row.name), row.product) << "\"" << row.name << "\"";
    EXPECT_EQ(platform::isNameMember(row.name), row.nameItself) << "\"" << row.name << "\"";
  }
}
