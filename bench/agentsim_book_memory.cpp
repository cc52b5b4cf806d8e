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
#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "proof.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

extern char** environ;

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
  explicit Sim(const std::string& executable) {
    char pattern[] = "/tmp/agentsim-book-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {executable, "--port", "0", "--data-dir", dir_};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    std::string quiet = "AGENT_LOG=0";
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("AGENT_LOG=", 0) != 0) env.push_back(*e);
    env.push_back(quiet.data());
    env.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return;
    }
    // "listening on 127.0.0.1:PORT" once the demo world is made.
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    close(fds[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
  }
  ~Sim() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  int port() const { return port_; }

  // A line of /proc/PID/status in MiB ("VmRSS", "VmHWM"); -1 when missing.
  double statusMiB(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024;
    return -1;
  }

  // The decoded answer text of a request (no value when none came).
  std::optional<std::string> post(const std::string& code, const nlohmann::json& body,
                                  const Session& session, size_t* wireBytes = nullptr) const {
    auto envelope = service::buildRequestEnvelope({.serviceCode = code,
                                                   .appToken = session.token,
                                                   .sessionKey = session.key,
                                                   .body = body,
                                                   .extraHeader = {}});
    if (!envelope) return std::nullopt;
    httplib::Client client("127.0.0.1", port_);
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
    httplib::Client client("127.0.0.1", port_);
    const nlohmann::json list = {{"serviceCode", "5074"},
                                 {"pageSize", customers},
                                 {"totalCount", customers},
                                 {"listKey", "customerList"},
                                 {"rowShape", "customer"}};
    auto res = client.Post("/_sim/list", list.dump(), "application/json");
    return res && res->status == 200;
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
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
