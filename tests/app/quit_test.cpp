// Quitting at once: for every registered screen, agentapp (the built
// executable, in a process of its own) signs in, opens the screen while the
// server holds every answer back, and quits before the first one comes. The
// run must end with exit status 0 and without a sanitizer's report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/app_screens.h"
#include "kit/screen_registry.h"
#include "sign_in_scripts.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"

extern char** environ;

namespace {

// The codes of the sign-in and the home tab's header, answered at once;
// every other code waits this long, far longer than a run.
constexpr const char* kSignInCodes[] = {"0000", "9998", "5001", "5091", "5065"};
constexpr double kHeldAnswerSeconds = 30;
constexpr int kAtOnce = 2;
// The registered screens are shared out among this many suites (CTest runs
// each suite in a process of its own, side by side).
constexpr size_t kShards = 4;

// What a screen needs set before it shows (as its opener would set it).
const std::map<std::string, std::string>& setups() {
  static const auto* known = new std::map<std::string, std::string>{
      {"MessAgeDetailViewController", R"({"resouceDic":{"messageId":1,"title":"通知"}})"},
      {"MessAgeViewController", R"({"messageType":"002"})"},
      {"MyGreetingCardDetailViewController",
       R"({"resouceDic":{"id":1,"title":"贺卡"},"titleStr":"节日贺卡"})"},
      {"MyGreetingCardListViewController", R"({"typeStr":"01"})"},
      {"MyInformationListDetailViewController",
       R"({"resouceDic":{"id":1,"title":"资讯"},"titleStr":"公司新闻"})"},
      {"MyInformationListViewController", R"({"typeCount":50})"},
      {"PushMessageViewController", R"({"messageId":1})"},
  };
  return *known;
}

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool sanitizerReported(const std::string& output) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "Segmentation fault", "AddressSanitizer:DEADLYSIGNAL"}) {
    if (output.find(mark) != std::string::npos) return true;
  }
  return false;
}

struct AppRun {
  std::string className;
  std::filesystem::path output;
  pid_t pid = -1;
  int status = -1;
};

class QuitAtOnce : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    std::vector<std::string> args;
    args.push_back("--fault");
    args.push_back("*=stall:" + std::to_string(int(kHeldAnswerSeconds)));
    for (const char* code : kSignInCodes) {
      args.push_back("--fault");
      args.push_back(std::string(code) + "=stall:0");
    }
    sim_ = testenv::AgentSim::start(args).release();
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  // Starts agentapp on the script; its output goes to a file.
  static AppRun start(const std::string& className, const std::string& script,
                      const std::filesystem::path& dir) {
    AppRun run{className, dir / "output.txt"};
    std::ofstream(dir / "script.txt") << script;
    const std::string server = sim_->baseUrl();
    std::vector<std::string> argv = {AGENTAPP_EXECUTABLE, "--headless",
                                     "--server",          server,
                                     "--data-dir",        (dir / "data").string(),
                                     "--snapshot-dir",    (dir / "shots").string(),
                                     "--quit-after",      "120",
                                     "--script",          (dir / "script.txt").string()};
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      if (std::string_view(*e).starts_with("AGENT_LOG=")) continue;
      env.emplace_back(*e);
    }
    env.push_back("AGENT_STORE_LOOKUP_URL=" + server + "/lookup");
    env.push_back("AGENT_SECURE_STORE=file");
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&run.pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0)
      run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }

  static void finish(AppRun& run) {
    if (run.pid < 0) return;
    int status = 0;
    waitpid(run.pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static inline testenv::AgentSim* sim_ = nullptr;

 protected:
};

std::string scriptOpening(const std::string& className, const std::string& setup) {
  return std::string(kSignInAgent01) + "open " + className +
         (setup.empty() ? std::string() : " " + setup) +
         "\n"
         "quit\n";
}

// Runs every registered screen whose place in the sorted list falls to the
// shard, a few at a time, and checks each run.
void quitAtOnceForShard(size_t shard, testenv::AgentSim* sim) {
  ASSERT_TRUE(sim) << "agentsim did not start";
  registerAllScreens();
  std::vector<std::string> classes;
  const auto all = kit::registeredScreens();
  ASSERT_GT(all.size(), kShards);
  for (size_t i = shard; i < all.size(); i += kShards) classes.push_back(all[i]);
  const auto root = testenv::freshDir("quit");
  std::vector<AppRun> done;
  std::vector<AppRun> running;
  size_t next = 0;
  while (next < classes.size() || !running.empty()) {
    while (next < classes.size() && running.size() < size_t(kAtOnce)) {
      const auto& name = classes[next++];
      const auto dir = root / name;
      std::filesystem::create_directories(dir);
      auto setup = setups().find(name);
      running.push_back(QuitAtOnce::start(
          name, scriptOpening(name, setup == setups().end() ? "{}" : setup->second), dir));
    }
    QuitAtOnce::finish(running.front());
    done.push_back(std::move(running.front()));
    running.erase(running.begin());
  }
  for (const auto& run : done) {
    SCOPED_TRACE(run.className);
    const std::string output = readAll(run.output);
    EXPECT_EQ(run.status, 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    EXPECT_FALSE(sanitizerReported(output));
    // The screen was open while the server held its answers back.
    EXPECT_NE(output.find("script ===== line 9: quit"), std::string::npos);
  }
}

class QuitAtOnceFirstQuarter : public QuitAtOnce {};
class QuitAtOnceSecondQuarter : public QuitAtOnce {};
class QuitAtOnceThirdQuarter : public QuitAtOnce {};
class QuitAtOnceFourthQuarter : public QuitAtOnce {};

TEST_F(QuitAtOnceFirstQuarter, EachScreenQuitsCleanlyWhileItsFirstRequestIsOut) {
  quitAtOnceForShard(0, sim_);
}
TEST_F(QuitAtOnceSecondQuarter, EachScreenQuitsCleanlyWhileItsFirstRequestIsOut) {
  quitAtOnceForShard(1, sim_);
}
TEST_F(QuitAtOnceThirdQuarter, EachScreenQuitsCleanlyWhileItsFirstRequestIsOut) {
  quitAtOnceForShard(2, sim_);
}
TEST_F(QuitAtOnceFourthQuarter, EachScreenQuitsCleanlyWhileItsFirstRequestIsOut) {
  quitAtOnceForShard(3, sim_);
}

}  // namespace
