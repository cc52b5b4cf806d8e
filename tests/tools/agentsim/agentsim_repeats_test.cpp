// A request that changes something and arrives twice acts once: the same
// ask sent again, by a replay or after a kept-alive connection died with the
// answer, however its envelope is worded, gets the first answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "tools/agentsim/sim_suite.h"

namespace simtest {
namespace {

using nlohmann::json;

class AgentSimRepeats : public SimSuite {
 protected:
  struct Sent {
    int status = 0;
    std::string text;  // the answer envelope as it came
    json answer;       // its decoded result
  };
  // The envelope of a request of agent01, made once.
  static service::RequestEnvelope envelopeOf(const std::string& code, json body) {
    body["userId"] = kAgent01.userId;
    body["password"] = kAgent01.password;
    auto envelope = service::buildRequestEnvelope({.serviceCode = code,
                                                   .appToken = session_.appToken,
                                                   .sessionKey = session_.key,
                                                   .body = body,
                                                   .extraHeader = json::object()});
    EXPECT_TRUE(envelope.has_value());
    return envelope.value_or(service::RequestEnvelope{});
  }
  // An envelope of agent01 whose body is the JSON text as given (its keys in
  // any order, blanks anywhere), itself written with blanks between its
  // members, and signed anew: what an attacker holding a captured request
  // and its token can make.
  static service::RequestEnvelope reworded(const std::string& code, const std::string& bodyText) {
    auto param = service::SecurityString::compressAndEncryption_3DES(bodyText, session_.key);
    EXPECT_TRUE(param.has_value());
    service::RequestEnvelope out;
    out.envelope = {{"header", {{"serviceCode", code}, {"appToken", session_.appToken}}},
                    {"body", {{"param", param.value_or("")}}}};
    out.text = " " + out.envelope.dump(2) + "\n";
    out.digest = service::SecurityString::encryptin_MD5(out.text, session_.appToken);
    return out;
  }
  // Posts the very envelope.
  static Sent post(const service::RequestEnvelope& envelope) {
    httplib::Client client("127.0.0.1", sim_->port());
    client.set_read_timeout(30);
    auto res = client.Post(("/vek/main?digest=" + envelope.digest).c_str(), envelope.text,
                           "application/json");
    Sent sent;
    if (!res) return sent;
    sent.status = res->status;
    sent.text = res->body;
    auto parsed = service::parseJson(res->body).value_or(json());
    const auto& result = service::member(service::member(parsed, "body"), "result");
    const auto& auth = service::member(service::member(parsed, "header"), "auth");
    sent.answer = service::decodeAnswerResult(result, auth, session_.key).value_or(json());
    return sent;
  }
  static std::string couponCount(const std::string& id) {
    const json coupons = call("5017", {});
    for (const auto& group : coupons["couponGroups"])
      for (const auto& c : group["couponGroup"])
        if (c["agentCouponId"] == id) return c.value("count", "");
    return "";
  }
  static size_t giftOrders() {
    size_t count = 0;
    for (int page = 1; page <= 20; ++page) {
      const auto list =
          call("5033", {{"pageNo", std::to_string(page)}, {"couponConfigId", "10004"}});
      if (!list.contains("orderList") || list["orderList"].empty()) break;
      count += list["orderList"].size();
    }
    return count;
  }
  static size_t favourites() { return call("5037", {{"pageNo", "1"}})["messageList"].size(); }
};

// The same enciphered "5018" twice hands out one coupon, and the same "5032"
// twice orders one batch of gift cards; both answers are the same bytes. The
// same ask worded otherwise (keys in another order, blanks around texts and
// between members, a number for a numeral text) is the same repeat.
TEST_F(AgentSimRepeats, TheSameAskTwiceActsOnceAndGetsTheFirstAnswer) {
  struct Case {
    const char* code;
    json body;
    const char* reworded;                // the same ask, as other text
    json other;                          // a request of the same kind
    std::function<std::string()> count;  // what the request changes
  };
  const Case cases[] = {
      {"5018",
       {{"couponId", "123"}, {"name", "王芳"}, {"telephone", "13812345678"}},
       R"({ "password" : "123456", "userId": 1024, "telephone" : " 13812345678",
            "name": "王芳 " , "couponId": 123 })",
       {{"couponId", "123"}, {"name", "王芳"}, {"telephone", "13812345679"}},
       [] { return couponCount("000123"); }},
      {"5032",
       {{"amountCode", "A010"}, {"couponConfigId", "10004"}},
       R"({"couponConfigId" :"10004", "userId":"1024","password": "123456",   "amountCode":"A010"})",
       {{"amountCode", "A050"}, {"couponConfigId", "10004"}},
       [] { return std::to_string(giftOrders()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string before = c.count();
    const auto envelope = envelopeOf(c.code, c.body);
    const Sent first = post(envelope);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(first.answer.value("code", 0), 200) << first.answer.dump();
    const std::string once = c.count();
    EXPECT_NE(once, before) << "the first acted";
    const Sent second = post(envelope);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.text, first.text) << "the first answer, byte for byte";
    EXPECT_EQ(c.count(), once) << "the repeat did nothing";
    const Sent rewordedAsk = post(reworded(c.code, c.reworded));
    EXPECT_EQ(rewordedAsk.status, 200);
    EXPECT_EQ(rewordedAsk.answer, first.answer) << "the same ask, worded otherwise";
    EXPECT_EQ(c.count(), once) << "the reworded repeat did nothing";
    // Another request of the same kind acts.
    ASSERT_EQ(call(c.code, c.other)["code"], 200);
    EXPECT_NE(c.count(), once);
  }
}

// The answer lost after the server took the request: the client sends it
// again and gets what the first would have told it; one coupon is gone.
TEST_F(AgentSimRepeats, ARequestSentAgainAfterItsAnswerWasLostActsOnce) {
  const std::string before = couponCount("000125");
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5018:lost"}, {"fault", "drop"}, {"times", 1}}));
  const auto envelope =
      envelopeOf("5018", {{"couponId", "125"}, {"name", "李雷"}, {"telephone", "13712345678"}});
  const Sent lost = post(envelope);
  EXPECT_TRUE(lost.answer.is_null()) << "no answer came";
  const std::string once = couponCount("000125");
  ASSERT_NE(once, before) << "the server took it";
  const Sent again = post(envelope);
  ASSERT_EQ(again.answer.value("code", 0), 200);
  EXPECT_NE(again.answer.value("handselMessage", "").find("李雷"), std::string::npos);
  EXPECT_EQ(couponCount("000125"), once);
}

// A request that sets something is answered from its first answer only
// until the same agent changes something else: a message put among the
// favourites, taken out and put back acts each time.
TEST_F(AgentSimRepeats, SettingSomethingBackAndAgainActsEachTime) {
  const auto list = call("5036", {{"pageNo", "1"}, {"messageType", "003"}})["messageList"];
  ASSERT_FALSE(list.empty());
  const json ids = json::array({service::textValue(list[0]["messageId"])});
  const size_t before = favourites();
  const auto collect = envelopeOf("5039", {{"messageIds", ids}});
  const auto uncollect = envelopeOf("5040", {{"messageIds", ids}});
  ASSERT_EQ(post(collect).answer.value("code", 0), 200);
  EXPECT_EQ(favourites(), before + 1);
  ASSERT_EQ(post(uncollect).answer.value("code", 0), 200);
  EXPECT_EQ(favourites(), before);
  ASSERT_EQ(post(collect).answer.value("code", 0), 200);
  EXPECT_EQ(favourites(), before + 1) << "put back again";
  ASSERT_EQ(post(uncollect).answer.value("code", 0), 200);
  EXPECT_EQ(favourites(), before);
}

// A hand-out's first answer is kept as long as a token lives, not a few
// minutes: the same ask an hour later still gets it, and hands out nothing.
TEST_F(AgentSimRepeats, AHandOutIsKnownLongAfterAFewMinutes) {
  const auto envelope =
      envelopeOf("5018", {{"couponId", "123"}, {"name", "韩梅梅"}, {"telephone", "13612345678"}});
  const Sent first = post(envelope);
  ASSERT_EQ(first.answer.value("code", 0), 200);
  const std::string once = couponCount("000123");
  for (int minutes : {6, 60}) {
    ASSERT_TRUE(sim_->advanceClock(minutes == 6 ? 6 * 60 : 54 * 60));
    EXPECT_EQ(post(envelope).answer, first.answer) << minutes << " minutes later";
    EXPECT_EQ(couponCount("000123"), once) << minutes << " minutes later";
  }
}

// Every code that writes answers a repeat with its first answer, not with
// the refusal the second act would earn: a prospect added, a prospect
// deleted, messages deleted.
TEST_F(AgentSimRepeats, EveryWritingCodeAnswersARepeatAsTheFirstTime) {
  const json prospect = {
      {"realName", "重发测试"},   {"gender", "F"},   {"mobileTel", "13912340077"},
      {"birthday", "1990-01-02"}, {"certiType", ""}, {"insertId", kAgent01.userId}};
  const json added = post(envelopeOf("5077", prospect)).answer;
  ASSERT_EQ(added.value("code", 0), 200) << added;
  const json messages = call("5036", {{"pageNo", "1"}, {"messageType", "002"}})["messageList"];
  ASSERT_FALSE(messages.empty());
  struct Case {
    const char* code;
    json body;
  };
  const Case cases[] = {
      {"5077", prospect},
      {"5078", {{"customerId", added["customerId"]}}},
      {"5038", {{"messageIds", {service::textValue(messages[0]["messageId"])}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto envelope = envelopeOf(c.code, c.body);
    const json first = std::string(c.code) == "5077" ? added : post(envelope).answer;
    ASSERT_EQ(first.value("code", 0), 200) << first;
    EXPECT_EQ(post(envelope).answer, first);
  }
}

// A kind's last coupons go once each, however many hand-outs arrive at
// once: eight left, twelve asked for together, eight given and four told
// none is left; the wallet then counts none.
TEST_F(AgentSimRepeats, HandOutsAtOnceNeverGiveMoreThanAreLeft) {
  ASSERT_EQ(couponCount("000124"), "8");
  std::vector<service::RequestEnvelope> envelopes;
  for (int i = 0; i < 12; ++i)
    envelopes.push_back(envelopeOf("5018", {{"couponId", "124"},
                                            {"name", "客户" + std::to_string(i)},
                                            {"telephone", "1391234560" + std::to_string(i % 10)}}));
  std::vector<Sent> sent(envelopes.size());
  std::vector<std::thread> senders;
  for (size_t i = 0; i < envelopes.size(); ++i)
    senders.emplace_back([&, i] { sent[i] = post(envelopes[i]); });
  for (auto& sender : senders) sender.join();
  int given = 0;
  int noneLeft = 0;
  for (const Sent& s : sent) {
    if (s.answer.value("code", 0) == 200)
      ++given;
    else if (s.answer.value("message", "") == "该优惠券已赠送完毕")
      ++noneLeft;
  }
  EXPECT_EQ(given, 8);
  EXPECT_EQ(noneLeft, 4);
  EXPECT_EQ(couponCount("000124"), "0");
}

}  // namespace
}  // namespace simtest
