// The built agentapp started on a data folder whose settings and stores are
// not regular files of a store's size: a link to a device without end, a
// FIFO nobody writes, a folder, a file far too large. The start ends, the
// run goes on with the defaults, each refusal is logged, and every such
// file is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/hostile_files.h"
#include "support/test_env.h"

namespace localfilesstarttest {
namespace {

namespace fs = std::filesystem;
using testsupport::fileText;
using testsupport::waitInRealTime;

// Far past a start: only a start that never ends meets it.
constexpr double kCeilingSeconds = 60;

// What a file is, to tell that nothing changed it: type, size, time, and a
// link's target. (Its rights may lose the group's and others', as every
// file of the folder does at a start.)
std::string lookAt(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return "gone";
  std::string look = std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  if (S_ISLNK(st.st_mode)) look += " -> " + fs::read_symlink(file).string();
  return look;
}

class HostileLocalFiles : public ::testing::TestWithParam<testsupport::HostileFileCase> {};

TEST_P(HostileLocalFiles, TheStartEndsWithTheDefaultsAndLeavesThem) {
  const fs::path dir = testenv::freshDir(std::string("hostile-start-") + GetParam().name);
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const char* files[] = {"settings.json", "defaults.json", "secure-store.json"};
  std::vector<std::string> before;
  for (const char* name : files) {
    if (!testsupport::plantHostileFile(GetParam().kind, data / name))
      GTEST_SKIP() << "no device node can be made here";
    before.push_back(lookAt(data / name));
  }
  auto env = testsupport::environmentWithout(
      {"AGENT_LOG", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "AGENT_DATA_DIR"});
  env.push_back("AGENT_SECURE_STORE=file");
  const fs::path output = dir / "output.txt";
  const pid_t app =
      testsupport::spawnWithOutput({AGENTAPP_EXECUTABLE, "--headless", "--data-dir", data.string(),
                                    "--server", "http://127.0.0.1:9", "--quit-after", "2"},
                                   env, output);
  ASSERT_GT(app, 0);
  int status = 0;
  const bool ended =
      waitInRealTime([&] { return waitpid(app, &status, WNOHANG) == app; }, kCeilingSeconds);
  if (!ended) {
    kill(app, SIGKILL);
    waitpid(app, &status, 0);
  }
  const std::string text = fileText(output);
  ASSERT_TRUE(ended) << "the start did not end\n" << text.substr(0, 4000);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("running headless"), std::string::npos) << text;
  for (size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(lookAt(data / files[i]), before[i]) << "the file was changed";
    size_t refusals = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.find("refused") != std::string::npos && line.find(files[i]) != std::string::npos)
        ++refusals;
    EXPECT_EQ(refusals, 1u) << "the refusal is not logged once over the run\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileLocalFiles, ::testing::ValuesIn(testsupport::kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace localfilesstarttest
