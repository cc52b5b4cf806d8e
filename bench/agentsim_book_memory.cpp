// agentsim's memory when it answers a customer book of 150,000 (the "5074"
// list scripted with made-up customers, all on one page): its peak resident
// memory and what it still holds afterwards, beside the size of the
// answer's JSON text. Run by hand:
//
//   agentsim_book_memory BUILD/tools/agentsim/agentsim [CUSTOMERS]
//
// Each of three runs starts a fresh agentsim (log off), signs in as
// agent01, reads the process's resident memory, asks for the book, checks
// that the answer is the whole book (every customer, in order), and reads
// the peak (VmHWM) and the resident memory once the answer has gone out.
// It prints each run and the min and median; it ends with status 1 when the
// median peak is past three times the answer's text (the goal), or when the
// median of what agentsim holds afterwards has grown by more than a tenth of
// the answer's text since before (it kept the answer's memory).
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "agentsim_process.h"
#include "proof.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace {

constexpr double kGoal = 3.0;  // peak within this many times the answer's text
constexpr double kKept = 0.1;  // growth held afterwards within this share of it
constexpr const char* kName = "agentsim_book_memory";

struct Session {
  std::string token;
  std::string key;
};

// A running agentsim on a fresh data folder; stopped and removed at the end.
class Sim {
 public:
  // The book is scripted through the control endpoints.
  explicit Sim(const std::string& executable)
      : dir_(freshFolder()), process_(executable, dir_, {"--control"}) {}
  ~Sim() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  int port() const { return process_.port(); }
  double statusMiB(const std::string& field) const { return process_.statusMiB(field); }

  // The decoded answer text of a request (no value when none came).
  std::optional<std::string> post(const std::string& code, const nlohmann::json& body,
                                  const Session& session, size_t* wireBytes = nullptr) const {
    auto envelope = service::buildRequestEnvelope({.serviceCode = code,
                                                   .appToken = session.token,
                                                   .sessionKey = session.key,
                                                   .body = body,
                                                   .extraHeader = {}});
    if (!envelope) return std::nullopt;
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(300);
    auto res =
        client.Post("/vek/main?digest=" + envelope->digest, envelope->text, "application/json");
    if (!res || res->status != 200) return std::nullopt;
    if (wireBytes) *wireBytes = res->body.size();
    auto parsed = service::parseJson(res->body);
    if (!parsed) return std::nullopt;
    const auto& result = service::member(service::member(*parsed, "body"), "result");
    if (!result.is_string()) return std::nullopt;
    const std::string key = session.key.empty() ? "" : session.key;
    return service::SecurityString::DecryptionAndDecompress(result.get<std::string>(), key,
                                                            size_t{1} << 30);
  }

  bool scriptBook(int64_t customers) const {
    httplib::Client client("127.0.0.1", port());
    const nlohmann::json list = {{"serviceCode", "5074"},
                                 {"pageSize", customers},
                                 {"totalCount", customers},
                                 {"listKey", "customerList"},
                                 {"rowShape", "customer"}};
    auto res = client.Post("/_sim/list", list.dump(), "application/json");
    return res && res->status == 200;
  }

 private:
  static std::string freshFolder() {
    char pattern[] = "/tmp/agentsim-book-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
  }
  std::string dir_;
  bench::AgentsimProcess process_;
};

std::optional<Session> signIn(const Sim& sim) {
  auto auth =
      sim.post("0000", {{"clientType", "03"}, {"factoryOwner", "apple"}, {"deviceNo", "m"}}, {});
  auto authAnswer = auth ? service::parseJson(*auth) : std::nullopt;
  if (!authAnswer || !(*authAnswer)["appToken"].is_string()) return std::nullopt;
  Session session{(*authAnswer)["appToken"], (*authAnswer)["key"]};
  auto in = sim.post("5001",
                     {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", session.key}},
                     session);
  auto inAnswer = in ? service::parseJson(*in) : std::nullopt;
  if (!inAnswer || (*inAnswer)["code"] != 200) return std::nullopt;
  return session;
}

struct Run {
  double answerMiB = 0, wireMiB = 0, beforeMiB = 0, peakMiB = 0, afterMiB = 0;
};

Run runOnce(const std::string& executable, int64_t customers) {
  Sim sim(executable);
  bench::require(sim.port() > 0, kName, "agentsim did not start");
  const auto session = signIn(sim);
  bench::require(session.has_value(), kName, "agent01 could not sign in");
  bench::require(sim.scriptBook(customers), kName, "the book could not be scripted");
  Run run;
  run.beforeMiB = sim.statusMiB("VmRSS");
  size_t wire = 0;
  const auto text = sim.post("5074", {{"userId", "1024"}, {"password", "123456"}, {"pageNo", "1"}},
                             *session, &wire);
  bench::require(text.has_value(), kName, "no readable answer to \"5074\"");
  // The whole book: every customer, in order.
  {
    const auto answer = service::parseJson(*text);
    bench::require(answer && (*answer)["code"] == 200, kName, "the answer is no book");
    const auto& rows = (*answer)["customerList"];
    bench::require(rows.is_array() && static_cast<int64_t>(rows.size()) == customers, kName,
                   "the answer does not hold every customer");
    for (int64_t i = 0; i < customers; ++i)
      if (rows[static_cast<size_t>(i)]["customerId"] != 1000001 + i)
        bench::require(false, kName, "customer " + std::to_string(i) + " is not in its place");
  }
  // The answer's end is written before the server lets its memory go.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  run.answerMiB = static_cast<double>(text->size()) / (1 << 20);
  run.wireMiB = static_cast<double>(wire) / (1 << 20);
  run.peakMiB = sim.statusMiB("VmHWM");
  run.afterMiB = sim.statusMiB("VmRSS");
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s AGENTSIM [CUSTOMERS]\n", kName);
    return 2;
  }
  const int64_t customers = argc == 3 ? std::atoll(argv[2]) : 150000;
  std::vector<Run> runs;
  for (int i = 0; i < 3; ++i) {
    runs.push_back(runOnce(argv[1], customers));
    const Run& r = runs.back();
    std::printf(
        "run %d: answer %.1f MiB of JSON (%.1f MiB on the wire); agentsim %.1f MiB before, peak "
        "%.1f MiB, %.1f MiB after\n",
        i + 1, r.answerMiB, r.wireMiB, r.beforeMiB, r.peakMiB, r.afterMiB);
  }
  auto figure = [&](double Run::*field) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return std::pair{v.front(), v[v.size() / 2]};
  };
  const auto [peakMin, peakMedian] = figure(&Run::peakMiB);
  const auto [afterMin, afterMedian] = figure(&Run::afterMiB);
  const double beforeMedian = figure(&Run::beforeMiB).second;
  const double answer = runs.front().answerMiB;
  std::printf(
      "%lld customers: peak min %.1f / median %.1f MiB, held after min %.1f / median %.1f MiB, "
      "beside the answer's %.1f MiB of JSON: median peak %.2f times the answer (goal: at most "
      "%.0f)\n",
      static_cast<long long>(customers), peakMin, peakMedian, afterMin, afterMedian, answer,
      peakMedian / answer, kGoal);
  std::printf("held after, beside before (median %.1f MiB): %+.1f MiB (goal: at most %+.1f)\n",
              beforeMedian, afterMedian - beforeMedian, kKept * answer);
  if (peakMedian > kGoal * answer) {
    std::fprintf(stderr, "%s: the peak is past %.0f times the answer\n", kName, kGoal);
    return 1;
  }
  if (afterMedian - beforeMedian > kKept * answer) {
    std::fprintf(stderr, "%s: the answer's memory is kept after it went out\n", kName);
    return 1;
  }
  return 0;
}
