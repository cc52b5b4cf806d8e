// Ending by SIGTERM or SIGINT, in a process of its own (this test program
// again, running only the probe below) that ends as agentapp ends: its
// main run loop quits when the signal's quit runs. The probe's main thread
// writes a database in transactions, either between tasks (idle) or in one
// task that never ends (busy).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/termination_signals.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "service/data/sqlite_database.h"
#include "support/test_env.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kModeVariable = "AGENT_TERMINATION_PROBE";
constexpr const char* kDatabaseVariable = "AGENT_TERMINATION_DATABASE";
constexpr const char* kGraceVariable = "AGENT_TERMINATION_GRACE";
// Rows written by one transaction.
constexpr int kRowsPerWrite = 200;

// One transaction of kRowsPerWrite rows.
bool writeBatch(SqliteDatabase& db, int batch) {
  if (!db.execute("BEGIN")) return false;
  auto insert = db.prepare("INSERT INTO rows(batch, n) VALUES(?, ?)");
  if (!insert) return false;
  for (int n = 0; n < kRowsPerWrite; ++n) {
    insert->reset();
    insert->bindInt64(1, batch);
    insert->bindInt64(2, n);
    if (insert->step() != 101 /* SQLITE_DONE */) return false;
  }
  return db.execute("COMMIT");
}

// The probe: runs only in the process the tests start.
TEST(TerminationProbe, Run) {
  const char* mode = std::getenv(kModeVariable);
  if (!mode) GTEST_SKIP() << "started by the tests below";
  auto db = SqliteDatabase::open(std::getenv(kDatabaseVariable), true);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute("CREATE TABLE IF NOT EXISTS rows(batch INTEGER, n INTEGER)"));
  auto& loop = platform::RunLoop::main();
  loop.reset(std::make_shared<platform::SystemClock>());
  TerminationSignals signals([&loop] { loop.quit(); }, std::atof(std::getenv(kGraceVariable)));
  const bool busy = std::string(mode) == "busy";
  auto batch = std::make_shared<int>(0);
  auto announced = std::make_shared<bool>(false);
  // After the first write, the test is told it may signal.
  auto written = [batch, announced] {
    ++*batch;
    if (!*announced) {
      *announced = true;
      std::cout << "probe ready" << std::endl;
    }
  };
  std::function<void()> step;
  step = [&] {
    if (busy) {
      for (;;) {
        if (!writeBatch(*db, *batch)) return;
        written();
      }
    }
    if (!writeBatch(*db, *batch)) return;
    written();
    loop.post(step);
  };
  loop.post(step);
  loop.run();
  std::cout << "probe ended in order" << std::endl;
}

struct ProbeRun {
  pid_t pid = -1;
  std::filesystem::path output;
  std::filesystem::path database;
};

ProbeRun startProbe(const std::string& mode, double graceSeconds) {
  const auto dir = testenv::freshDir("termination-" + mode);
  ProbeRun run{-1, dir / "output.txt", dir / "store.db"};
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=TerminationProbe.Run";
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("AGENT_LOG=")) env.emplace_back(*e);
  env.push_back("AGENT_LOG=1");  // the probe's log tells how it ended
  env.push_back(std::string(kModeVariable) + "=" + mode);
  env.push_back(std::string(kDatabaseVariable) + "=" + run.database.string());
  env.push_back(std::string(kGraceVariable) + "=" + std::to_string(graceSeconds));
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv, cenv.data()) != 0) run.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool waitForText(const std::filesystem::path& file, const std::string& text, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (readAll(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The exit status (128 + the signal for a process a signal ended) and the
// seconds it took, -1 when it did not end within `seconds` (it is killed).
std::pair<int, double> waitForEnd(pid_t pid, double seconds) {
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), took};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return {-1, -1};
}

// Every batch is whole: the rows come in whole transactions. Opened as the
// application opens its stores on the next start (a write cut by the end of
// the process is rolled back then).
void expectWholeWrites(const std::filesystem::path& file) {
  auto db = SqliteDatabase::open(file, false);
  ASSERT_TRUE(db);
  auto check = db->prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check);
  ASSERT_EQ(check->step(), 100 /* SQLITE_ROW */);
  EXPECT_EQ(check->columnText(0), "ok");
  auto counts = db->prepare("SELECT COUNT(*), COUNT(DISTINCT batch), MAX(batch) FROM rows");
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->step(), 100);
  const int64_t rows = counts->columnInt64(0);
  const int64_t batches = counts->columnInt64(1);
  EXPECT_GT(batches, 0);
  EXPECT_EQ(rows, batches * kRowsPerWrite) << "a batch was cut";
  EXPECT_EQ(counts->columnInt64(2), batches - 1) << "the batches are one after another";
}

struct Case {
  const char* mode;
  int signal;
  double grace;
  const char* endsWith;  // the last line the probe wrote
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "{" << c.mode << ", signal " << c.signal << ", grace " << c.grace << " s}";
}

class Termination : public ::testing::TestWithParam<Case> {};

// Idle, the quit runs between two tasks and the run loop ends; busy, the
// process ends when the grace period is over. Either way the status is 0,
// as for a quit, and no write is cut.
TEST_P(Termination, TheProcessEndsSoonWithStatusZeroAndWholeWrites) {
  const Case c = GetParam();
  auto run = startProbe(c.mode, c.grace);
  ASSERT_GT(run.pid, 0);
  ASSERT_TRUE(waitForText(run.output, "probe ready", 30)) << readAll(run.output);
  kill(run.pid, c.signal);
  const auto [status, seconds] = waitForEnd(run.pid, c.grace + 10);
  const std::string output = readAll(run.output);
  ASSERT_GE(seconds, 0) << "still running " << c.grace + 10 << " s after the signal\n" << output;
  EXPECT_EQ(status, 0) << output;
  EXPECT_LT(seconds, c.grace + 3);
  EXPECT_NE(output.find(c.endsWith), std::string::npos) << output;
  expectWholeWrites(run.database);
}

INSTANTIATE_TEST_SUITE_P(
    IdleOrBusy, Termination,
    ::testing::Values(Case{"idle", SIGTERM, 30, "probe ended in order"},
                      Case{"busy", SIGTERM, 1, "did not end within its grace period"},
                      Case{"busy", SIGINT, 1, "did not end within its grace period"}),
    [](const auto& info) {
      return std::string(info.param.mode) + (info.param.signal == SIGTERM ? "Term" : "Int");
    });

// A second signal while the busy application ends is not made to wait.
TEST(TerminationAgain, ASecondSignalEndsABusyProcessAtOnce) {
  auto run = startProbe("busy", 60);
  ASSERT_GT(run.pid, 0);
  ASSERT_TRUE(waitForText(run.output, "probe ready", 30)) << readAll(run.output);
  kill(run.pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(run.pid, SIGTERM);
  const auto [status, seconds] = waitForEnd(run.pid, 20);
  const std::string output = readAll(run.output);
  ASSERT_GE(seconds, 0) << output;
  EXPECT_EQ(status, 0);
  EXPECT_LT(seconds, 5);
  EXPECT_NE(output.find("signalled again while ending"), std::string::npos) << output;
  expectWholeWrites(run.database);
}

}  // namespace
