// agentsim end to end: the built executable on a free port, spoken to
// through the HTTP client and the envelope codec.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "sim_exchange.h"
#include "support/demo_application.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

// The device members sent with "0000". The logging test later reads deviceNo back unmasked from
// the request log.
const nlohmann::json kDevice = {
    {"clientType", "03"},    {"factoryOwner", "apple"}, {"simOperator", "中国移动"},
    {"screenHeight", "568"}, {"screenWidth", "320"},    {"sysVersion", "8.0"},
    {"deviceNo", "D-0001"},  {"screenSize", "4.0"},     {"phoneModel", "iPhone"}};

// The fixture gives each test an agentsim process of its own, so request counts, tokens and the
// log start afresh and tests can run in any order.
class AgentSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = testenv::AgentSim::start();
    ASSERT_TRUE(sim_) << "agentsim did not start: " << testenv::AgentSim::executable();
  }

  // "0000": the app token and session key.
  Session authenticate() {
    // This function returns a value, so gtest's ASSERT macros, which return void, cannot be used
    // here. A failed exchange is recorded by EXPECT and an empty Session goes back.
    auto x = exchange(sim_->mainUrl(), "0000", kDevice);
    EXPECT_TRUE(x.answer.has_value());
    if (!x.answer) return {};
    // Nobody has signed in yet, so the header says 0; the answer to "5001" carries 1 in the same
    // place.
    EXPECT_EQ((*x.envelope)["header"]["auth"], 0);
    return {(*x.answer)["appToken"].get<std::string>(), (*x.answer)["key"].get<std::string>()};
  }

  // Sends the session's key as deviceKey and returns the decoded answer, or JSON null if nothing
  // could be decoded. Refusals are decoded answers too, so callers look at "code".
  nlohmann::json signIn(const Session& session, const std::string& user, const std::string& pw) {
    auto x = exchange(sim_->mainUrl(), "5001",
                      {{"userName", user}, {"password", pw}, {"deviceKey", session.key}}, session);
    EXPECT_TRUE(x.answer.has_value());
    return x.answer.value_or(nullptr);
  }

  // Owned by the fixture and replaced in the restart test, so ask it for mainUrl() at each use: a
  // second process may listen at another address.
  std::unique_ptr<testenv::AgentSim> sim_;
};

TEST_F(AgentSimTest, AppAuthenticationThenSignInAnswersTheAgent) {
  const Session session = authenticate();
  EXPECT_FALSE(session.appToken.empty());
  EXPECT_GE(session.key.size(), 24u);

  // Uses exchange() and not signIn(), because the envelope's header and the encoded result are
  // checked below as well as the answer.
  auto x = exchange(sim_->mainUrl(), "5001",
                    {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", session.key}},
                    session);
  ASSERT_TRUE(x.answer.has_value());
  EXPECT_EQ((*x.envelope)["header"]["auth"], 1);
  EXPECT_EQ((*x.envelope)["header"]["serviceCode"], "5001");
  const auto& answer = *x.answer;
  EXPECT_EQ(answer["code"], 200);
  // The type is checked apart from the value because the JSON library holds 1024 and 1024.0 equal;
  // the comparison alone would let a floating-point id through.
  ASSERT_TRUE(answer["agentVO"]["agentId"].is_number_integer());
  EXPECT_EQ(answer["agentVO"]["agentId"], 1024);
  EXPECT_EQ(answer["agentVO"]["agentCode"], "A0001");
  EXPECT_EQ(answer["agentVO"]["agentRealName"], "张三丰");
  const std::string modules = answer["showModule"];
  // Only the start of the list and one later run are pinned. Entries 11 to 13 are left open, and
  // the run goes from 17 straight to 19.
  EXPECT_TRUE(modules.starts_with("01_02_03_04_05_06_07_08_09_10")) << modules;
  EXPECT_NE(modules.find("_14_15_16_17_19_20_21_22"), std::string::npos) << "the message tiles";
  // Without the session key the answer does not decode.
  EXPECT_FALSE(service::SecurityString::DecryptionAndDecompress(
                   (*x.envelope)["body"]["result"].get<std::string>(), "")
                   .has_value());
}

TEST_F(AgentSimTest, WrongDigestIsRefusedBeforeAnythingIsDecoded) {
  const Session session = authenticate();
  // The digest option puts 32 zeros in place of the computed digest, while the token and the key
  // stay valid, so the digest alone is the cause of the refusal.
  auto x = exchange(sim_->mainUrl(), "5001", {{"userName", "agent01"}, {"password", "123456"}},
                    session, {.digest = std::string(32, '0')});
  ASSERT_TRUE(x.envelope.has_value());
  EXPECT_FALSE(x.envelope->contains("body"));
  EXPECT_EQ((*x.envelope)["header"]["message"], "数字签名错误");
  // The refusal shows on both sides: the client gets a header without a body, and the log entry
  // holds the reason but no body, which it would have if the request had been decoded.
  const auto log = sim_->requests();
  ASSERT_TRUE(log.is_array());
  EXPECT_EQ(log.back()["refused"], "数字签名错误");
  EXPECT_FALSE(log.back().contains("body"));
}

TEST_F(AgentSimTest, WrongPasswordOrUnknownAgentIsRefusedWithAMessage) {
  const Session session = authenticate();
  // A wrong password, an unknown user and an empty password must all give the same code and
  // message, and no agent data.
  for (const auto& [user, pw] :
       {std::pair{"agent01", "654321"}, std::pair{"nobody", "123456"}, std::pair{"agent01", ""}}) {
    const auto answer = signIn(session, user, pw);
    EXPECT_EQ(answer["code"], 201) << user;
    EXPECT_EQ(answer["message"], "密码错误,请重新输入");
    EXPECT_FALSE(answer.contains("agentVO"));
  }
}

TEST_F(AgentSimTest, AgentIdBeyond32BitsAndAnAgentWithoutModuleList) {
  const Session session = authenticate();
  const auto second = signIn(session, "agent02", "654321");
  // The id is above 4294967296, so it needs 64 bits: cut to 32 bits, 4300000000123 would become
  // 737736827.
  EXPECT_EQ(second["agentVO"]["agentId"].get<int64_t>(), 4300000000123);
  const auto third = signIn(session, "agent03", "111111");
  EXPECT_EQ(third["code"], 200);
  // The key is absent altogether, which a client must tell apart from an empty list.
  EXPECT_FALSE(third.contains("showModule"));
}

TEST_F(AgentSimTest, TokensAndKeysSurviveARestart) {
  const Session session = authenticate();
  // The directory is copied before the restart, because sim_ is about to be replaced.
  const auto dir = sim_->dataDir();
  // The old process has to stop first. The assignment below destroys the old object only after the
  // new one has started, so without this both would run on one directory.
  sim_->stop();
  sim_ = testenv::AgentSim::start({}, dir);
  ASSERT_TRUE(sim_);
  // The session from before the restart is used without a new "0000", so both its token and its
  // key must have been read back from the data directory.
  EXPECT_EQ(signIn(session, "agent01", "123456")["code"], 200);
  // A token the server never issued is refused.
  auto x = exchange(sim_->mainUrl(), "5065", {}, {"f00", session.key});
  // The key sent was the real one, so the made-up token alone causes the refusal. Like a wrong
  // digest, it is answered with a header and no body.
  ASSERT_TRUE(x.envelope.has_value());
  EXPECT_FALSE(x.envelope->contains("body"));
}

TEST_F(AgentSimTest, ServicesOfTheSignedInAgent) {
  const Session session = authenticate();
  ASSERT_EQ(signIn(session, "agent01", "123456")["code"], 200);
  // These services take the agent's id and password in the body of each request, besides the token
  // of the session.
  const nlohmann::json agent = {{"userId", "1024"}, {"password", "123456"}};

  auto unread = exchange(sim_->mainUrl(), "5065", agent, session);
  ASSERT_TRUE(unread.answer.has_value());
  EXPECT_EQ((*unread.answer)["agentMessageCount"], 14);  // the unread demo messages

  auto figures = exchange(sim_->mainUrl(), "5091", agent, session);
  ASSERT_TRUE(figures.answer.has_value());
  EXPECT_EQ((*figures.answer)["monthPrem"], 125000);
  EXPECT_EQ((*figures.answer)["monthFYC"], 38000);
  // What the 23 rows of the team add to (manage's agentsim suite adds them).
  EXPECT_EQ((*figures.answer)["teamTotalPrem"], 998206.2);
  EXPECT_EQ((*figures.answer)["headPictureId"], 7);

  // The session is signed in and its token is valid, yet the wrong password in the body is
  // answered with 201: the service checks the body on its own.
  auto wrong = exchange(sim_->mainUrl(), "5091", {{"userId", "1024"}, {"password", "x"}}, session);
  EXPECT_EQ((*wrong.answer)["code"], 201);

  auto device = exchange(sim_->mainUrl(), "9998", {{"deviceToken2", "apns-token-1"}}, session);
  EXPECT_EQ((*device.answer)["code"], 200);
  // Registering a device without any token member is accepted just like one with it.
  auto emptyDevice = exchange(sim_->mainUrl(), "9998", nlohmann::json::object(), session);
  EXPECT_EQ((*emptyDevice.answer)["code"], 200);

  auto out =
      exchange(sim_->mainUrl(), "5023",
               {{"deviceKey", session.key}, {"userId", "1024"}, {"password", "123456"}}, session);
  EXPECT_EQ((*out.answer)["code"], 200);

  // An unknown service code still gets a full, decodable answer with code 201, unlike a bad token
  // or digest, which gets a header only.
  auto unknown = exchange(sim_->mainUrl(), "5999", {}, session);
  EXPECT_EQ((*unknown.answer)["code"], 201);
}

TEST_F(AgentSimTest, EveryRequestIsLoggedWithSecretsMasked) {
  const Session session = authenticate();
  signIn(session, "agent01", "123456");
  const auto log = sim_->requests();
  ASSERT_TRUE(log.is_array());
  // One entry for "0000" and one for "5001", in the order they were sent. The count holds because
  // the process is new for this test.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["serviceCode"], "0000");
  EXPECT_EQ(log[0]["body"]["deviceNo"], "D-0001");
  EXPECT_EQ(log[1]["serviceCode"], "5001");
  EXPECT_EQ(log[1]["body"]["userName"], "agent01");
  EXPECT_NE(log[1]["body"]["password"], "123456");
  EXPECT_NE(log[1]["body"]["deviceKey"], session.key);
  EXPECT_NE(log[1]["header"]["appToken"], session.appToken);
  // Searches the whole log as text, so the password may not turn up in some other field than the
  // one checked above.
  EXPECT_EQ(log.dump().find("123456"), std::string::npos);
  EXPECT_TRUE(sim_->clearRequests());
  EXPECT_TRUE(sim_->requests().empty());
}

// The log's lines that hold the text.
std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    // A last line without a line break counts too. For "a\nb", the second round finds no break,
    // takes end as 3 and sets start to 4, which ends the loop.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.find(text) != std::string::npos) found.push_back(line);
    start = end + 1;
  }
  return found;
}

// A fresh start writes its demo files without a word from the encoders;
// codes sent and a long Range header never show whole in the log, and a code
// the server refuses to send is not logged as sent.
// Every page and servlet the server offers besides its main door answers
// in its own words, even to a request that names nothing it holds.
TEST_F(AgentSimTest, EveryAddressBesideTheMainDoorAnswersInItsOwnWords) {
  struct Address {
    const char* path;
    int status;
    const char* words;
  };
  // Some of these addresses report a refusal as a 200 page and others as a 404, so the status and
  // the words are both pinned.
  const Address addresses[] = {
      {"/portal/qzt/webaction/other/toQuestionnaireList", 200, "问卷列表"},
      {"/portal/qzt/webaction/other/questionnaire", 200, "客户满意度调查"},
      {"/vek/servlet/commissionDetailV1", 200, "验证失败"},
      {"/vek/servlet/commissionDetail", 200, "验证失败"},
      {"/vek/servlet/getNewsPictureServlet", 404, "no picture"},
      {"/vek/servlet/informationDetailServlet", 404, "资讯不存在"},
      {"/vek/servlet/videoPage?id=501", 200, "学习视频 501"},
      {"/vek/servlet/orderPay", 200, "订单不存在"},
      {"/vek/product/detail", 404, "产品不存在"},
  };
  httplib::Client client("127.0.0.1", sim_->port());
  for (const Address& a : addresses) {
    SCOPED_TRACE(a.path);
    auto res = client.Get(a.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, a.status);
    EXPECT_NE(res->body.find(a.words), std::string::npos) << res->body;
  }
  // The learning videos are pages of this server, at the port it listens on.
  const Session session = authenticate();
  ASSERT_EQ(signIn(session, "agent01", "123456")["code"], 200);
  auto videos = exchange(sim_->mainUrl(), "5048",
                         {{"userId", "1024"}, {"password", "123456"}, {"pageNo", "1"}}, session);
  ASSERT_TRUE(videos.answer.has_value());
  const std::string url = (*videos.answer)["videoList"][0].value("videoUrl", "");
  // rfind() with position 0 tests for a prefix. The added slash makes sure the port ends there, so
  // a longer port that begins with the same digits does not match.
  ASSERT_EQ(url.rfind(sim_->baseUrl() + "/", 0), 0u) << url;
  // Removing the base leaves the path from its slash on, which is what the client, already bound
  // to this server, takes.
  auto video = client.Get(url.substr(sim_->baseUrl().size()));
  ASSERT_TRUE(video);
  EXPECT_NE(video->body.find("学习视频"), std::string::npos) << video->body;

  // An empty form still finds one result, in keeping with the other addresses asked without naming
  // anything.
  auto lookup = client.Post("/lookup", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(lookup);
  EXPECT_EQ(lookup->status, 200);
  EXPECT_NE(lookup->body.find("\"resultCount\":1"), std::string::npos) << lookup->body;
}

TEST(AgentSimLog, QuietAtStartWithoutCodesOrLongHeaderValues) {
  // The fixture is not used here, because this test needs the process's own output and must start
  // it with keepLog.
  auto sim = testenv::AgentSim::start({}, {}, /*keepLog=*/true);
  ASSERT_TRUE(sim);
  for (const char* noise : {"OpenH264", "cmInitParaError", "WARN", "CRITICAL"})
    EXPECT_TRUE(linesWith(sim->logText(), noise).empty()) << noise << "\n" << sim->logText();

  auto session = simtest::authenticate(sim->mainUrl(), kDevice);
  ASSERT_TRUE(session);
  ASSERT_EQ(simtest::signIn(sim->mainUrl(), *session, "agent01", "123456"), 200);
  auto body = testsupport::demoApplication();
  body["userId"] = "1024";
  body["password"] = "123456";
  auto sent = exchange(sim->mainUrl(), "5085", body, *session);
  ASSERT_TRUE(sent.answer);
  ASSERT_EQ((*sent.answer)["code"], 200);
  // Asked for again until the server refuses: the refusal sends nothing
  // and logs no code as sent.
  std::string refusal;
  // At most ten more requests. If none is refused, refusal stays empty and the comparison after
  // the loop fails instead of the test running on forever.
  for (int i = 0; i < 10 && refusal.empty(); ++i) {
    auto again = exchange(sim->mainUrl(), "5085", body, *session);
    ASSERT_TRUE(again.answer);
    // The "?" stands for a refusal without a message, so that the loop still ends and the
    // comparison shows what was wrong.
    if ((*again.answer)["code"] != 200) refusal = (*again.answer).value("message", "?");
  }
  EXPECT_EQ(refusal, "验证码发送次数过多,请一小时后再试");
  const auto codes = sim->sentCodes();
  ASSERT_TRUE(codes.is_array() && !codes.empty());

  // The header grows to 400 ranges: 8 characters here and 399 times 3 more make 1205, so the log
  // line is expected to say "1205 bytes".
  std::string ranges = "bytes=0-";
  for (int i = 0; i < 399; ++i) ranges += ",0-";
  httplib::Client client(sim->baseUrl());
  ASSERT_TRUE(client.Get("/vek/servlet/getAttachment?attachmentId=1001", {{"Range", ranges}}));

  const std::string log = sim->logText();
  const auto smsLines = linesWith(log, "agentsim sms");
  // One line for each code sent. A line logged for the refused request would make the counts
  // differ.
  ASSERT_EQ(smsLines.size(), codes.size()) << log;
  for (const auto& sms : codes) {
    const std::string code = sms.value("code", "");
    ASSERT_EQ(code.size(), 6u);
    // Every line is searched for every code, so a code may not show in another message's line
    // either.
    for (const auto& line : smsLines) EXPECT_EQ(line.find(code), std::string::npos) << line;
  }
  const auto servletLines = linesWith(log, "getAttachment");
  ASSERT_EQ(servletLines.size(), 1u) << log;
  EXPECT_LT(servletLines[0].size(), 400u) << servletLines[0];
  EXPECT_NE(servletLines[0].find(std::to_string(ranges.size()) + " bytes"), std::string::npos);
  const auto kept = sim->requests();
  ASSERT_TRUE(kept.is_array() && !kept.empty());
  // The request log kept for tests shortens the header as well, not just the printed line.
  EXPECT_LT(kept.back().value("range", "").size(), 300u);
}

// Runs the executable through the shell and returns its standard output and error together. The
// arguments must make the tool exit by itself, since reading goes on until its output closes; a
// server left running would block the test.
std::string runTool(const std::string& args, int& status) {
  std::string out;
  FILE* pipe =
      popen((testenv::AgentSim::executable().string() + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // This is the wait status, zero only for a normal exit with code 0. If the pipe could not be
  // opened, status keeps the value the caller gave it, hence the -1 at the start.
  status = pclose(pipe);
  return out;
}

TEST(AgentSimCommandLine, HelpTellsHowToStartWhereTheDatabaseIsAndHowToSwitchFaults) {
  int status = -1;
  const std::string help = runTool("--help", status);
  EXPECT_EQ(status, 0);
  for (const char* words : {"--port", "--data-dir", "agentsim.sqlite", "listening on 127.0.0.1:",
                            "/_sim/fault", "--fault", "stall", "drop", "AGENTSIM_FAULTS", "5001"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
  const std::string bad = runTool("--port nine", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(bad.find("bad port"), std::string::npos);
  // An unknown fault kind must end the program at start-up; otherwise it would begin to serve and
  // this call would not return.
  runTool("--fault 5001=explode", status);
  EXPECT_NE(status, 0);
}

// Every fault kind --help lists, in either of its lists, is one the parser
// takes with the argument it shows; the attachment servlet's kinds are
// listed as such.
TEST(AgentSimCommandLine, EveryFaultKindTheHelpListsIsTaken) {
  int status = -1;
  const std::string help = runTool("--help", status);
  ASSERT_EQ(status, 0);
  std::set<std::string> listed;
  for (const char* heading : {"Faults, per service code", "Faults of the attachment servlet"}) {
    SCOPED_TRACE(heading);
    const size_t start = help.find(heading);
    ASSERT_NE(start, std::string::npos);
    std::istringstream lines(help.substr(help.find('\n', start) + 1));
    // Reads the lines below the heading until the one that begins with "  Example", or to the end
    // of the text.
    for (std::string line; std::getline(lines, line) && line.rfind("  Example", 0) != 0;) {
      if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;  // wrapped text
      // An entry is indented by exactly two spaces. From "  stall[:SECONDS]  text" this takes
      // "stall[:SECONDS]", the next line takes "stall", and the tool is run with "stall:5".
      const std::string usage = line.substr(2, line.find(' ', 2) - 2);
      const std::string name = usage.substr(0, usage.find('['));
      listed.insert(name);
      // "[:SECONDS]", "[:N]", "[:MESSAGE]" or none.
      const std::string argument = usage.find("[:") == std::string::npos ? "" : ":5";
      // With --help at the end, the tool exits after parsing the fault instead of starting to
      // serve, so the status tells whether the kind was accepted.
      runTool("--fault 5001=" + name + argument + " --help", status);
      EXPECT_EQ(status, 0) << usage;
    }
  }
  // Without these names, a help text whose layout had changed so that nothing was collected would
  // pass unnoticed.
  for (const char* kind : {"stall", "refuse", "code", "slow", "nolength", "altered", "text"})
    EXPECT_TRUE(listed.count(kind)) << kind;
}

}  // namespace
}  // namespace simtest
