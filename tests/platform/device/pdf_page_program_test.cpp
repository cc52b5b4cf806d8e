// The page-drawing program as the application speaks to it (a document on
// one descriptor, requests on a socket): between pages it sleeps until asked,
// and it ends once the socket's other end is gone, even in the middle of a
// page, however that end went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/device/pdf_page_protocol.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/plugin.h"
#include "support/child_process.h"
#include "support/pdf_bomb.h"

extern char** environ;

namespace platform::device {
namespace {

using testsupport::PdfBomb;

// The program drawing the pages of `file`, and the application's end of its
// socket.
struct Program {
  pid_t pid = -1;
  int socket = -1;

  explicit Program(const std::filesystem::path& file) {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
    socket = pair[0];
    const int document = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(document, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, document, kPageDocumentFd);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kPageSocketFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kPageSocketFd + 1);
    std::string program = (pluginFolder() / kPageProgram).string();
    char* argv[] = {program.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(document);
    ::close(pair[1]);
  }
  ~Program() {
    if (socket >= 0) ::close(socket);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Asks for page `index`, 300 x 425 pixels, with picture memory of its own.
  bool ask(int index) {
    const PageRequest request{index, 300, 425, 300 * 4, 300 / 595.0};
    const int memory = ::memfd_create("page", MFD_CLOEXEC);
    if (memory < 0 || ::ftruncate(memory, 300 * 4 * 425) != 0) return false;
    const bool sent = sendPageRequest(socket, request, memory);
    ::close(memory);
    return sent;
  }
  PageAnswer answer() {
    PageAnswer what = PageAnswer::kBadRequest;
    EXPECT_EQ(::recv(socket, &what, sizeof what, 0), static_cast<ssize_t>(sizeof what));
    return what;
  }
  // Whether it ended within `seconds` of real time.
  bool endsWithin(double seconds) {
    int status = 0;
    const bool ended = testsupport::waitInRealTime(
        [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (ended) pid = -1;
    return ended;
  }
};

// How often the threads of a process have gone to sleep so far (and so woken).
long wakeUpsOf(pid_t pid) {
  long total = 0;
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
  }
  return total;
}

// Whether every thread of a process is asleep (waiting for something).
bool allWaiting(pid_t pid) {
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    const std::string stat = testsupport::fileText(task.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.substr(close + 2, 1) != "S") return false;
  }
  return true;
}

class PdfPageProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    file = AppPaths::shared().documentsDir() / "program.pdf";
    std::filesystem::create_directories(file.parent_path());
    testsupport::writePdfWithPages(file, {PdfBomb::kNone, PdfBomb::kManyStrokes}, 30'000'000);
  }
  std::filesystem::path file;
};

// With a document open and a page drawn, the program waits for the next
// request without waking: an open document costs nothing while it is read.
TEST_F(PdfPageProgram, SleepsBetweenPages) {
  Program program(file);
  ASSERT_TRUE(program.ask(0));
  ASSERT_EQ(program.answer(), PageAnswer::kDrawn);
  // Once every thread of it waits (the answer sent, the next request asked
  // for), and the count of its sleeps stays.
  ASSERT_TRUE(testsupport::waitInRealTime([&] { return allWaiting(program.pid); }, 30));
  const long before = wakeUpsOf(program.pid);
  // A program that looked around every 50 ms would wake six times or more.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(wakeUpsOf(program.pid) - before, 0) << "the program woke while nothing was asked";
  ASSERT_TRUE(program.ask(0));
  EXPECT_EQ(program.answer(), PageAnswer::kDrawn);
}

// Once the application's end of the socket is gone, the program ends: while
// it waits for a page, and in the middle of one (a page of 30 million
// strokes, many seconds of work), without finishing it.
TEST_F(PdfPageProgram, EndsOnceTheApplicationsEndIsGone) {
  for (const bool drawing : {false, true}) {
    SCOPED_TRACE(drawing ? "while drawing" : "between pages");
    Program program(file);
    if (drawing) {
      ASSERT_TRUE(program.ask(1));
      ASSERT_TRUE(testsupport::waitInRealTime(
          [&] { return testsupport::processWork(program.pid) > 0.2; }, 30));
    }
    ::close(program.socket);
    program.socket = -1;
    EXPECT_TRUE(program.endsWithin(10)) << "the program outlived the application";
  }
}

}  // namespace
}  // namespace platform::device
