// One application per data folder, through the built agentapp in processes
// of its own: a copy started on a folder another process holds says so (on
// standard error, and in its window when it has a display), ends with a
// status that is not 0, and leaves every file of the folder as it was, its
// bytes, modes and times; when the holder is killed, the kernel lets go of
// the folder and the next copy runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/already_running.h"
#include "platform/foundation/data_folder_lock.h"
#include "platform/foundation/plugin.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/window.h"
#include "sign_in_scripts.h"
#include "support/child_process.h"
#include "support/hostile_files.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"

namespace singlecopytest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::fileText;
using testsupport::waitInRealTime;

// Nothing listens there: a copy that did run would get no answer, quickly.
constexpr const char* kNoServer = "http://127.0.0.1:9";
// A copy that ran past the lock ends by itself after this long.
constexpr const char* kRunSeconds = "4";
// Far past the two seconds a refused copy takes: only a copy that hangs
// (or runs) meets it.
constexpr double kCeilingSeconds = 30;

// Every entry of a folder, its own included: type and mode, size,
// modification time in nanoseconds, a link's target, a file's bytes.
std::map<std::string, std::string> everything(const fs::path& folder) {
  std::map<std::string, std::string> seen;
  auto add = [&](const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) what += " " + fileText(path);
    if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(path).string();
    seen[fs::relative(path, folder.parent_path()).string()] = what;
  };
  add(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) add(entry.path());
  return seen;
}

// A data folder as an earlier run leaves it, and with what a start tidies
// (a world-readable file it would tighten, a temporary of an interrupted
// write it would remove), every time set far in the past.
void fillDataFolder(const fs::path& data) {
  fs::create_directories(data / "Documents" / "temp");
  std::ofstream(data / "defaults.json") << R"({"userName": "agent01", "autoland": true})";
  std::ofstream(data / "secure-store.json") << R"({"UUID": "5B0E5C1A"})";
  std::ofstream(data / "settings.json") << R"({"requestTimeout": "30"})";
  std::ofstream(data / ".defaults.json.Xq3ZpA") << "{\"half\":";
  std::ofstream(data / "Documents" / "mydataBase.sqlite3") << "not opened";
  std::ofstream(data / "Documents" / "temp" / "3001_guide.pdf") << "%PDF-1.4 part";
  fs::permissions(data / "Documents" / "mydataBase.sqlite3", fs::perms(0644));
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const auto& entry : fs::recursive_directory_iterator(data))
    ::utimensat(AT_FDCWD, entry.path().c_str(), past, AT_SYMLINK_NOFOLLOW);
  ::utimensat(AT_FDCWD, data.c_str(), past, AT_SYMLINK_NOFOLLOW);
}

std::vector<std::string> environment(bool window) {
  auto env = testsupport::environmentWithout(
      {"AGENT_LOG", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "AGENT_DATA_DIR"});
  env.push_back("AGENT_SECURE_STORE=file");
  // SDL's window without a screen: the window opens, draws and closes.
  if (window) env.push_back("SDL_VIDEODRIVER=dummy");
  return env;
}

pid_t startApp(const fs::path& data, const fs::path& output, bool window,
               const char* runSeconds = kRunSeconds, std::vector<std::string> env = {}) {
  std::vector<std::string> args = {AGENTAPP_EXECUTABLE, "--data-dir",   data.string(), "--server",
                                   kNoServer,           "--quit-after", runSeconds};
  if (!window) args.push_back("--headless");
  if (env.empty()) env = environment(window);
  return testsupport::spawnWithOutput(args, env, output);
}

// The process's end within the ceiling: its wait status, or -1 (killed).
int endOf(pid_t pid, double& seconds) {
  const auto began = Clock::now();
  int status = 0;
  const bool ended =
      waitInRealTime([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kCeilingSeconds);
  seconds = std::chrono::duration<double>(Clock::now() - began).count();
  if (ended) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

struct Case {
  const char* name;
  bool window;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SecondCopy : public ::testing::TestWithParam<Case> {};

// The folder is held (here by the test's own lock, as a running copy holds
// it): the copy says so, ends with its status and changes nothing at all.
TEST_P(SecondCopy, SaysSoEndsAndTouchesNoFile) {
  const fs::path dir = testenv::freshDir(std::string("second-copy-") + GetParam().name);
  const fs::path data = dir / "data";
  fs::create_directories(data);
  platform::DataFolderLock::Outcome outcome{};
  std::string why;
  auto held = platform::DataFolderLock::take(data, outcome, why);
  ASSERT_TRUE(held) << why;
  fillDataFolder(data);
  const auto before = everything(data);

  const auto started = Clock::now();
  const pid_t copy = startApp(data, dir / "output.txt", GetParam().window);
  ASSERT_GT(copy, 0);
  double seconds = 0;
  const int status = endOf(copy, seconds);
  seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const std::string output = fileText(dir / "output.txt");
  ASSERT_NE(status, -1) << "still running after " << kCeilingSeconds << " s\n" << output;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(status), kAlreadyRunningStatus) << output;
  EXPECT_NE(output.find("already running on the data folder"), std::string::npos) << output;
  EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
  EXPECT_EQ(everything(data), before) << "a file of the folder changed";
  RecordProperty("seconds", std::to_string(seconds));
}

INSTANTIATE_TEST_SUITE_P(HeadlessOrInAWindow, SecondCopy,
                         ::testing::Values(Case{"headless", false}, Case{"window", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window a refused copy shows with a display: the words in sight, whole,
// and readable.
class AlreadyRunningWindow : public platform::ui::UiTest {};

TEST_F(AlreadyRunningWindow, SaysTheApplicationRunsReadably) {
  auto window = makeAlreadyRunningWindow();
  window->makeKeyAndVisible();
  platform::ui::Application::shared().layoutIfNeeded();
  EXPECT_TRUE(driver.isShowingText(kAlreadyRunningText)) << driver.dump();
  for (const auto& finding : platform::render::checkScreen())
    ADD_FAILURE() << finding.view << ": " << finding.detail;
  window->setHidden(true);
}

// What a refused copy starts to say so, with a display, in a process of its
// own (nothing loaded before): from a terminal, where its line on standard
// error is read, neither the window's plug-in nor the fonts; elsewhere the
// window's plug-in and the fonts, and no other plug-in.
TEST(RefusedCopy, StartsOnlyWhatItsNoticeNeeds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    bool terminal;
    int plugins;
    bool fonts;
  } cases[] = {
      {"from a terminal", true, 0, false},
      {"from the desktop", false, 1, true},
  };
  for (const auto& c : cases) {
    const auto refuse = [&c] {
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      if (c.terminal) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) _exit(20);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        if (terminal < 0 || ::dup2(terminal, STDERR_FILENO) < 0) _exit(21);
      }
      const int status = reportAlreadyRunning(AppOptions{}, "/nonexistent/data");
      if (status != kAlreadyRunningStatus) _exit(22);
      _exit(platform::pluginsLoaded() * 2 + (platform::ui::textPrepared() ? 1 : 0));
    };
    EXPECT_EXIT(refuse(), ::testing::ExitedWithCode(c.plugins * 2 + (c.fonts ? 1 : 0)), "")
        << c.what << ": exit code = plug-ins loaded * 2 + fonts made";
  }
}

// Two real copies: the second is refused while the first runs; the first
// killed (no chance to let go of anything), the next one runs.
TEST(SingleCopy, TheFolderIsFreeAgainWhenItsHolderIsKilled) {
  const fs::path dir = testenv::freshDir("single-copy-killed");
  const fs::path data = dir / "data";
  const pid_t first = startApp(data, dir / "first.txt", false, "600");
  ASSERT_GT(first, 0);
  const std::string running = "running headless";
  ASSERT_TRUE(
      waitInRealTime([&] { return fileText(dir / "first.txt").find(running) != std::string::npos; },
                     kCeilingSeconds))
      << fileText(dir / "first.txt");

  const pid_t second = startApp(data, dir / "second.txt", false);
  double seconds = 0;
  const int status = endOf(second, seconds);
  const std::string output = fileText(dir / "second.txt");
  ASSERT_NE(status, -1) << output;
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), kAlreadyRunningStatus) << output;
  EXPECT_EQ(output.find(running), std::string::npos) << output;

  kill(first, SIGKILL);
  int firstStatus = 0;
  waitpid(first, &firstStatus, 0);
  const pid_t third = startApp(data, dir / "third.txt", false);
  const int thirdStatus = endOf(third, seconds);
  const std::string thirdOutput = fileText(dir / "third.txt");
  ASSERT_NE(thirdStatus, -1) << thirdOutput;
  ASSERT_TRUE(WIFEXITED(thirdStatus)) << thirdOutput;
  EXPECT_EQ(WEXITSTATUS(thirdStatus), 0) << thirdOutput;
  EXPECT_NE(thirdOutput.find(running), std::string::npos) << thirdOutput;
}

// A started application writes no core dump, whatever the limit it was
// started with: its core limit is 0, soft and hard, and it is not dumpable.
TEST(StartedApplication, WritesNoCoreDump) {
  rlimit before{};
  ::getrlimit(RLIMIT_CORE, &before);
  if (before.rlim_max == 0) GTEST_SKIP() << "no core dump can be allowed here";
  const rlimit allowed{before.rlim_max, before.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &allowed), 0) << "the app starts with dumps allowed";
  const fs::path dir = testenv::freshDir("core-dumps");
  const pid_t app = startApp(dir / "data", dir / "output.txt", false, "600");
  ::setrlimit(RLIMIT_CORE, &before);
  ASSERT_GT(app, 0);
  ASSERT_TRUE(waitInRealTime(
      [&] { return fileText(dir / "output.txt").find("running headless") != std::string::npos; },
      kCeilingSeconds))
      << fileText(dir / "output.txt");
  const std::string limits = fileText("/proc/" + std::to_string(app) + "/limits");
  std::string coreLine;
  std::istringstream lines(limits);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Max core file size", 0) == 0) coreLine = line;
  std::istringstream fields(coreLine.substr(std::string("Max core file size").size()));
  std::string soft, hard;
  fields >> soft >> hard;
  EXPECT_EQ(soft, "0") << limits;
  EXPECT_EQ(hard, "0") << limits;
  // Not dumpable: its /proc files are root's (which tells only when the
  // test itself is not root).
  struct stat status {};
  ASSERT_EQ(::stat(("/proc/" + std::to_string(app) + "/status").c_str(), &status), 0);
  if (::getuid() != 0) EXPECT_NE(status.st_uid, ::getuid()) << "dumpable";
  kill(app, SIGKILL);
  int ended = 0;
  waitpid(app, &ended, 0);
}

// A lock file that is no regular file of its own (a link, a FIFO, a
// folder, a device, a file grown past any lock): no copy can hold the
// folder, so none runs on it; each says so and ends, and the entry stays.
class UnlockableFolder : public ::testing::TestWithParam<testsupport::HostileFileCase> {};

TEST_P(UnlockableFolder, NoCopyRunsOnIt) {
  const fs::path dir = testenv::freshDir(std::string("unlockable-") + GetParam().name);
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const fs::path lockFile = data / platform::DataFolderLock::kFileName;
  if (!testsupport::plantHostileFile(GetParam().kind, lockFile))
    GTEST_SKIP() << "no device node can be made here";
  struct stat planted {};
  ASSERT_EQ(::lstat(lockFile.c_str(), &planted), 0);
  // Two copies, the first one meant to run for long.
  const pid_t first = startApp(data, dir / "first.txt", false, "600");
  const pid_t second = startApp(data, dir / "second.txt", false, "600");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  for (const auto& [pid, output] :
       {std::pair{first, dir / "first.txt"}, {second, dir / "second.txt"}}) {
    double seconds = 0;
    const int status = endOf(pid, seconds);
    const std::string text = fileText(output);
    ASSERT_NE(status, -1) << "still running after " << kCeilingSeconds << " s\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), kFolderNotLockedStatus) << text;
    EXPECT_NE(text.find("cannot be locked"), std::string::npos) << text;
    EXPECT_EQ(text.find("running headless"), std::string::npos) << text;
  }
  struct stat after {};
  ASSERT_EQ(::lstat(lockFile.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, planted.st_mode) << "the entry was changed";
  EXPECT_EQ(after.st_size, planted.st_size) << "the entry was changed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnlockableFolder, ::testing::ValuesIn(testsupport::kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A program the application starts (the desktop's opener for a mail
// address, and the mail program or browser it starts in turn, which may
// stay long after) gets none of its descriptors: once the application has
// ended, the next copy runs on the folder while that program still does.
TEST(SingleCopy, AProgramTheApplicationStartedDoesNotHoldTheFolderAfterItEnds) {
  std::unique_ptr<testenv::AgentSim> sim = testenv::AgentSim::start();
  ASSERT_TRUE(sim) << "agentsim did not start";
  const fs::path dir = testenv::freshDir("single-copy-started-program");
  const fs::path data = dir / "data";
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  // The desktop's opener, found through PATH: it starts a program that
  // outlives the application (as a browser does) and tells its number.
  const fs::path started = dir / "started.txt";
  {
    std::ofstream opener(bin / "gio");
    opener << "#!/bin/sh\nsleep 120 &\necho $! > '" << (dir / "started.tmp").string() << "'\nmv '"
           << (dir / "started.tmp").string() << "' '" << started.string() << "'\nexit 0\n";
  }
  fs::permissions(bin / "gio", fs::perms(0700));
  std::ofstream(dir / "mail.html")
      << "<html><body><p><a href=\"mailto:agent@example.com\">写信给客服</a></p></body></html>";
  std::ofstream(dir / "script.txt")
      << std::string(kSignInAgent01) + "open OnlinePaymentController " +
             nlohmann::json{{"payUrlString", "file://" + (dir / "mail.html").string()}}.dump() +
             "\nexpect 写信给客服\ntap 写信给客服\nwait 1\nquit\n";
  auto env = environment(false);
  for (auto& entry : env)
    if (entry.rfind("PATH=", 0) == 0) entry = "PATH=" + bin.string() + ":" + entry.substr(5);
  // A desktop to hand the address to (the run itself stays headless).
  env.push_back("DISPLAY=:99");
  env.push_back("AGENT_STORE_LOOKUP_URL=" + sim->baseUrl() + "/lookup");
  const pid_t app = testsupport::spawnWithOutput(
      {AGENTAPP_EXECUTABLE, "--headless", "--server", sim->baseUrl(), "--data-dir", data.string(),
       "--script", (dir / "script.txt").string(), "--quit-after", "120"},
      env, dir / "first.txt");
  ASSERT_GT(app, 0);
  double seconds = 0;
  const int status = endOf(app, seconds);
  const std::string first = fileText(dir / "first.txt");
  ASSERT_NE(status, -1) << first;
  ASSERT_TRUE(WIFEXITED(status)) << first;
  ASSERT_EQ(WEXITSTATUS(status), 0) << first;
  ASSERT_TRUE(waitInRealTime([&] { return fs::exists(started); }, kCeilingSeconds))
      << "the opener was not started\n"
      << first;
  const pid_t browser = std::stoi(fileText(started));
  ASSERT_EQ(kill(browser, 0), 0) << "the started program is gone already";

  const pid_t next = startApp(data, dir / "next.txt", false, "1");
  const int nextStatus = endOf(next, seconds);
  const std::string nextOutput = fileText(dir / "next.txt");
  const bool browserStayed = kill(browser, 0) == 0;
  kill(browser, SIGKILL);
  ASSERT_TRUE(browserStayed) << "the started program ended before the next copy";
  ASSERT_NE(nextStatus, -1) << nextOutput;
  ASSERT_TRUE(WIFEXITED(nextStatus)) << nextOutput;
  EXPECT_EQ(WEXITSTATUS(nextStatus), 0) << nextOutput;
  EXPECT_NE(nextOutput.find("running headless"), std::string::npos) << nextOutput;
}

}  // namespace
}  // namespace singlecopytest
