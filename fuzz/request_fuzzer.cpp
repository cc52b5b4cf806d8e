// agentsim's request path on arbitrary input: the envelope, its digest, the
// cipher, inflate, GB18030 and JSON of "param", the request log and the
// service that answers, against a demo database of its own. The first byte picks
// where the input enters:
//   0: the input is the HTTP body (its digest is made to match)
//   1: the input is the JSON text of a request body; the second byte picks
//      the service code, and the body is enciphered with the fixed key for
//      the codes before authentication, else under a token agent01 signed
//      in with (the seeds carry agent01's "userId" and "password")
// The database lives in a new folder under $TMPDIR (fuzz-briefly.sh removes it).
#include <httplib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app_tokens.h"
#include "platform/foundation/log.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "sim_database.h"
#include "sim_server.h"

namespace {

// New codes go at the end, so that the seeds' second bytes keep their codes.
// The codes that must act once however often they arrive (hand-outs,
// orders, payments, additions and deletions) are among them.
constexpr std::array kCodes = {"0000", "5001", "5002", "5003", "5023", "5024",
                               "5030", "5041", "5065", "5091", "9998", "5074",
                               "5018", "5032", "5077", "5078", "5086", "5038"};

// The token agent01 signed in with, and its session key.
agentsim::IssuedToken gSignedIn;

// The demo database in a folder of its own (its seed steps write files).
std::unique_ptr<agentsim::SimDatabase> openDatabase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/request-fuzzer-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  return agentsim::SimDatabase::open(std::filesystem::path(folder) / "agentsim.sqlite");
}

agentsim::SimServer& server() {
  static auto db = [] {
    auto opened = openDatabase();
    auto issued = opened ? agentsim::issueAppToken(*opened, "FUZZER") : std::nullopt;
    if (!issued || !agentsim::recordSignIn(*opened, issued->appToken, 1024)) std::abort();
    gSignedIn = *issued;
    return opened;
  }();
  static agentsim::FaultBoard faults;
  static agentsim::SimServer sim(*db, faults);
  return sim;
}

void post(const std::string& body) {
  const auto envelope = service::parseJson(body);
  const std::string appToken =
      envelope
          ? service::textValue(service::member(service::member(*envelope, "header"), "appToken"))
          : std::string();
  httplib::Response res;
  server().answerMain(body, service::SecurityString::encryptin_MD5(body, appToken), "127.0.0.1",
                      res);
  // What the log kept of this input goes with it: memory an input keeps
  // makes the fuzzer look for leaks after every input, which costs a
  // hundred times the input.
  server().requestLog().clear();
}

}  // namespace

// agentsim draws its demo pictures and media with Cairo, fontconfig and
// GStreamer, which keep what their start-up allocates for the life of the
// process: not leaks of the request path.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgstreamer-1.0.so\nleak:libcairo.so\n";
}

// The demo database is opened and seeded (its pictures drawn, its media
// encoded) once, before the first input: that work is no input's, and under
// load it alone ran past the per-input time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setLogSink([](const std::string&) {});
  server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (data[0] % 2 == 0) {
    post(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
  }
  const std::string code = kCodes[data[1] % kCodes.size()];
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool fixedKey = code == "0000";
  auto param =
      service::SecurityString::compressAndEncryption_3DES(text, fixedKey ? "" : gSignedIn.key);
  if (!param) return 0;
  post(service::compactJson(
      {{"header", {{"appToken", fixedKey ? "" : gSignedIn.appToken}, {"serviceCode", code}}},
       {"body", {{"param", *param}}}}));
  return 0;
}
