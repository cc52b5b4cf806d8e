// The application's own end, through the built agentapp (in a process of its
// own, headless, against agentsim): SIGTERM and SIGINT while its main thread
// waits for work (idle) and while one task holds it (busy, the script's
// "busy"). The process exits with status 0, and what it stored before the
// signal (the customer cache, the download records, its defaults and secure
// store) is whole afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/termination_signals.h"
#include "sign_in_scripts.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"
#include "whole_store.h"

namespace appendtest {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::fileText;
using testsupport::waitInRealTime;

struct Case {
  const char* name;
  int signal;
  bool busy;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

using apptest::rowsOfWholeStore;

class SignalledApp : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() { sim_ = testenv::AgentSim::start().release(); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

 protected:
  // Starts agentapp on the script; its output and log go to output_.
  pid_t start(const std::string& script) {
    dir_ = testenv::freshDir(std::string("end-") + GetParam().name);
    output_ = dir_ / "output.txt";
    std::ofstream(dir_ / "script.txt") << script;
    const std::string server = sim_->baseUrl();
    auto env = testsupport::environmentWithout({"AGENT_LOG"});
    env.push_back("AGENT_STORE_LOOKUP_URL=" + server + "/lookup");
    env.push_back("AGENT_SECURE_STORE=file");
    return testsupport::spawnWithOutput(
        {AGENTAPP_EXECUTABLE, "--headless", "--server", server, "--data-dir", data().string(),
         "--script", (dir_ / "script.txt").string(), "--quit-after", "600"},
        env, output_);
  }
  std::filesystem::path data() const { return dir_ / "data"; }

  static inline testenv::AgentSim* sim_ = nullptr;
  std::filesystem::path dir_;
  std::filesystem::path output_;
};

// The script signs in, opens the customer book (its lists go to the customer
// cache) and then waits, or holds the main thread, far longer than the test.
TEST_P(SignalledApp, ExitsWithStatusZeroAndItsStoresWhole) {
  ASSERT_TRUE(sim_) << "agentsim did not start";
  const Case c = GetParam();
  const std::string last = c.busy ? "busy 600" : "wait 600";
  const pid_t app = start(std::string(kSignInAgent01) +
                          "open Revision_MyCustomerController\n"
                          "expect 韩雪\n" +
                          last + "\n");
  ASSERT_GT(app, 0);
  // The script's last line is logged as it begins: from then on the main
  // thread waits (idle) or is held (busy) until the signal.
  const std::string reached = ": " + last;
  ASSERT_TRUE(
      waitInRealTime([&] { return fileText(output_).find(reached) != std::string::npos; }, 60))
      << fileText(output_);
  const auto cache = data() / "Documents" / "mydataBase.sqlite3";
  const int64_t cached = rowsOfWholeStore(cache, "oldCustomersForm");
  ASSERT_GT(cached, 0) << "the book was not stored before the signal";

  const auto signalled = Clock::now();
  kill(app, c.signal);
  int status = 0;
  const bool ended = waitInRealTime([&] { return waitpid(app, &status, WNOHANG) == app; },
                                    TerminationSignals::kGraceSeconds + 10);
  const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
  if (!ended) {
    kill(app, SIGKILL);
    waitpid(app, &status, 0);
  }
  const std::string output = fileText(output_);
  ASSERT_TRUE(ended) << "still running after the signal\n" << output;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  if (c.busy) {
    // The held main thread never runs the quit: the grace period ends it.
    EXPECT_NE(output.find("did not end within its grace period"), std::string::npos) << output;
    EXPECT_GE(seconds, TerminationSignals::kGraceSeconds - 0.5);
  } else {
    // Told on the main thread, the application ends in order, before its
    // grace period ends (which would say so): how long the exit itself takes
    // is the machine's.
    EXPECT_NE(output.find("the application ends"), std::string::npos) << output;
    EXPECT_EQ(output.find("grace period"), std::string::npos) << output;
  }
  EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
  EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;

  // Every store is whole and keeps what it held.
  EXPECT_EQ(rowsOfWholeStore(cache, "oldCustomersForm"), cached);
  EXPECT_GE(rowsOfWholeStore(data() / "Documents" / "resouce.sqlite", "sqlite_master"), 0);
  for (const char* file : {"defaults.json", "secure-store.json"}) {
    SCOPED_TRACE(file);
    const auto text = fileText(data() / file);
    const auto stored = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(stored.is_object() && !stored.empty()) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(IdleOrBusy, SignalledApp,
                         ::testing::Values(Case{"idleTerm", SIGTERM, false},
                                           Case{"idleInt", SIGINT, false},
                                           Case{"busyTerm", SIGTERM, true},
                                           Case{"busyInt", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace appendtest
