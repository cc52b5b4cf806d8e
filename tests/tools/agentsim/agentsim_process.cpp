/*
 * Launches agentsim as a child process, learns its port from the first line it prints, and drives
 * it with blocking HTTP requests to 127.0.0.1. start() gives each resource to the AgentSim object
 * as soon as it can, so an early return lets the destructor, through stop(), end the child and
 * close the pipes. The control methods share only port_ and each open a client of their own, so
 * they depend on start() having succeeded and on the child still running.
 */
#include "tools/agentsim/agentsim_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string_view>

#include "support/test_env.h"

extern char** environ;

namespace testenv {

namespace {

// Reads up to the first line break, waiting at most seconds.
std::string readFirstLine(int fd, double seconds) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll both land here; the short 50 ms slices let the loop check
    // the overall deadline again.
    if (poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    // Reading one byte at a time leaves whatever follows the line break in the pipe.
    const ssize_t n = read(fd, &c, 1);
    // End of file means the child closed its output, usually by exiting, so the wait stops at once
    // instead of running to the deadline.
    if (n <= 0) break;
    if (c == '\n') return line;
    line += c;
  }
  // A partial line is dropped, so the caller never takes a cut-off port number for a whole one.
  return {};
}

}  // namespace

std::filesystem::path AgentSim::executable() {
  return AGENTSIM_EXECUTABLE;
}

std::unique_ptr<AgentSim> AgentSim::start(const std::vector<std::string>& args,
                                          std::filesystem::path dataDir, bool keepLog,
                                          bool controls) {
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<AgentSim> sim(new AgentSim());
  sim->dataDir_ = dataDir.empty() ? freshDir("agentsim") : std::move(dataDir);
  if (keepLog) sim->logFile_ = freshDir("agentsim-log") / "stderr.txt";
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return nullptr;
  // Its standard input is a pipe whose write end only this process holds
  // (closed on exec in any other it starts): when this process ends, killed
  // at a time limit too, the pipe closes and agentsim ends with it.
  int linkFds[2];
  if (pipe2(linkFds, O_CLOEXEC) != 0) {
    // The object does not own these descriptors yet, so its destructor would not close them.
    close(pipeFds[0]);
    close(pipeFds[1]);
    return nullptr;
  }
  sim->parentLink_ = linkFds[1];

  std::vector<std::string> argv = {
      executable().string(), "--port", "0", "--data-dir", sim->dataDir_.string(),
      "--exit-with-parent"};
  // The tests move its clock, switch faults on and read what it received.
  if (controls) argv.push_back("--control");
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  // These pointers lead into the strings of argv, so argv must be complete before this loop and
  // stay unchanged until the spawn.
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, linkFds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  if (keepLog)
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, sim->logFile_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The tests keep their own log quiet (AGENT_LOG=0); a kept log is written.
  std::vector<char*> env;
  std::string logOn = "AGENT_LOG=1";
  // An inherited AGENT_LOG is left out when the log is kept, so the child sees one value and not
  // two that contradict each other. The "=" in the prefix keeps variables whose names are merely
  // longer.
  for (char** e = environ; *e; ++e)
    if (!keepLog || std::string_view(*e).rfind("AGENT_LOG=", 0) != 0) env.push_back(*e);
  if (keepLog) env.push_back(logOn.data());
  env.push_back(nullptr);
  const int rc = posix_spawn(&sim->pid_, cargs[0], &actions, nullptr, cargs.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end: while it stayed open, a child that died early
  // would give no end of file and readFirstLine() would wait the full 90 s.
  close(pipeFds[1]);
  close(linkFds[0]);
  // Stored before the result is checked, so the destructor closes it after a failed spawn too.
  sim->output_ = pipeFds[0];
  if (rc != 0) {
    // After a failed spawn the pid is unspecified; -1 keeps stop() from signalling an unrelated
    // process.
    sim->pid_ = -1;
    return nullptr;
  }
  // The first line comes once the demo data is seeded; on a loaded machine
  // that takes seconds, so wait generously: the line ends the wait at once.
  const std::string line = readFirstLine(sim->output_, 90.0);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) return nullptr;  // the destructor stops it
  sim->port_ = std::atoi(line.c_str() + prefix.size());
  if (sim->port_ <= 0) return nullptr;
  return sim;
}

AgentSim::~AgentSim() {
  stop();
}

void AgentSim::stop() {
  if (pid_ > 0) {
    // The process's descriptor turns readable when it ends: waited on for
    // up to 3 s, then the process is killed.
    const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    // If no descriptor could be opened, ended stays false and SIGKILL follows right after SIGTERM.
    if (ending >= 0) {
      pollfd p{ending, POLLIN, 0};
      // poll only reports the end; waitpid is still needed to reap the child, or it would remain a
      // zombie.
      ended = poll(&p, 1, 3000) > 0 && waitpid(pid_, &status, 0) == pid_;
      close(ending);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    // Clearing the pid and both descriptors makes a second stop() harmless, such as the
    // destructor's after an explicit call.
    pid_ = -1;
  }
  if (output_ >= 0) close(output_);
  output_ = -1;
  if (parentLink_ >= 0) close(parentLink_);
  parentLink_ = -1;
}

std::string AgentSim::logText() const {
  if (logFile_.empty()) return {};
  std::ifstream in(logFile_, std::ios::binary);
  std::string text(size_t{16} << 20, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A log shorter than the 16777216-byte buffer makes read() fail at end of file, yet gcount()
  // still holds the bytes read. A longer log keeps its beginning, and a file that cannot be opened
  // gives an empty string.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string AgentSim::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string AgentSim::mainUrl() const {
  return baseUrl() + "/vek/main?digest=";
}

bool AgentSim::setFault(const nlohmann::json& request) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Post("/_sim/fault", request.dump(), "application/json");
  // The result tests false when no response arrived, so status is read only when there is one.
  return res && res->status == 200;
}

bool AgentSim::clearFaults() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Delete("/_sim/fault");
  return res && res->status == 200;
}

nlohmann::json AgentSim::requests() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Get("/_sim/requests");
  if (!res || res->status != 200) return nullptr;
  return nlohmann::json::parse(res->body, nullptr, false);
}

bool AgentSim::clearRequests() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Delete("/_sim/requests");
  return res && res->status == 200;
}

bool AgentSim::setList(const nlohmann::json& request) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Post("/_sim/list", request.dump(), "application/json");
  return res && res->status == 200;
}

bool AgentSim::clearLists() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Delete("/_sim/list");
  return res && res->status == 200;
}

nlohmann::json AgentSim::sentCodes() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Get("/_sim/sms");
  if (!res || res->status != 200) return nullptr;
  auto answer = nlohmann::json::parse(res->body, nullptr, false);
  // value() throws on anything but an object, hence the check first. Malformed JSON parses to a
  // discarded value, which is no object and so gives null, as does an answer without "sms".
  return answer.is_object() ? answer.value("sms", nlohmann::json()) : nlohmann::json();
}

namespace {

// Whether a control request was done: status 200 and {"ok":true}.
bool saidOk(const httplib::Result& res) {
  // The comparison is exact: {"ok":true,"extra":1} or a body that is not JSON counts as failure
  // even with status 200.
  return res && res->status == 200 &&
         nlohmann::json::parse(res->body, nullptr, false) == nlohmann::json{{"ok", true}};
}

}  // namespace

bool AgentSim::setCodeIgnored(bool ignored) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res =
      client.Post("/_sim/sms", nlohmann::json{{"ignore", ignored}}.dump(), "application/json");
  return saidOk(res);
}

bool AgentSim::setBalance(const std::string& bankAccount, double balance) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Post("/_sim/bank",
                         nlohmann::json{{"bankAccount", bankAccount}, {"balance", balance}}.dump(),
                         "application/json");
  return saidOk(res);
}

bool AgentSim::advanceClock(double seconds) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res =
      client.Post("/_sim/clock", nlohmann::json{{"advance", seconds}}.dump(), "application/json");
  return res && res->status == 200;
}

// Uses the same endpoint as advanceClock(); the key tells them apart, "at" for an absolute time
// and "advance" for a step.
bool AgentSim::setClock(double seconds) {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  auto res = client.Post("/_sim/clock", nlohmann::json{{"at", seconds}}.dump(), "application/json");
  return res && res->status == 200;
}

double AgentSim::now() {
  httplib::Client client("127.0.0.1", port_);
  client.set_tcp_nodelay(true);
  // Reads the time by asking for a step of zero and taking "now" from the answer.
  auto res = client.Post("/_sim/clock", R"({"advance":0})", "application/json");
  if (!res || res->status != 200) return 0;
  const auto answer = nlohmann::json::parse(res->body, nullptr, false);
  // Checking the type first keeps get<double>() from throwing; a missing or non-numeric "now"
  // gives 0, the same as no answer.
  return answer.is_object() && answer.contains("now") && answer["now"].is_number()
             ? answer["now"].get<double>()
             : 0;
}

}  // namespace testenv
