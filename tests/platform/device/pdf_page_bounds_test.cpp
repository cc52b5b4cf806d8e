// The bounds of one PDF page's drawing: its drawing process's own memory
// and its processor time. A page past either is stopped there, counted by
// what the bound counts; a page no longer wanted, or drawing as the process
// ends, is stopped at the next check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/device/pdf_document.h"
#include "platform/device/pdf_page_protocol.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/local_file.h"
#include "platform/ui/graphics_context.h"
#include "support/child_process.h"
#include "support/log_sink_guard.h"
#include "support/pdf_bomb.h"
#include "support/printers.h"
#include "support/text_pdf.h"

extern char** environ;

namespace platform::device {
namespace {

using testsupport::PdfBomb;
using testsupport::processWork;

constexpr uint64_t kMB = uint64_t{1} << 20;

class PdfPageBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = PdfDocument::pageBounds();
    docs = AppPaths::shared().documentsDir();
    std::filesystem::create_directories(docs);
  }
  void TearDown() override {
    PdfDocument::setPageBounds(saved);
    PdfPageDrawer::setMemoryFiguresPlace(nullptr);
    beginProcessWork();
  }
  // A document of a plain page and, after it, a page of `kind`.
  std::unique_ptr<PdfDocument> plainPageAnd(PdfBomb kind, int64_t segments) {
    const auto file = docs / "pages.pdf";
    testsupport::writePdfWithPages(file, {PdfBomb::kNone, kind}, segments);
    return PdfDocument::open(file);
  }
  PageDrawBounds saved;
  std::filesystem::path docs;
};

// Stops a process from outside (SIGSTOP) and waits until the whole of it
// has stopped; whether it has (not when it ended instead).
bool stoppedWhole(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  siginfo_t info{};
  int waited;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  return waited == 0 && info.si_code == CLD_STOPPED;
}

// Lets a process held stopped run until it has taken `seconds` more
// processor time, then stops it again; whether it did (within a minute).
bool ranFor(pid_t pid, double seconds) {
  const double from = processWork(pid);
  if (::kill(pid, SIGCONT) != 0) return false;
  const bool ran =
      testsupport::waitInRealTime([&] { return processWork(pid) >= from + seconds; }, 60);
  return stoppedWhole(pid) && ran;
}

// The memory a process holds of its own as its /proc statm gives it: its
// resident pages less those it shares.
uint64_t privateBytesOf(pid_t pid) {
  const std::string statm = testsupport::fileText("/proc/" + std::to_string(pid) + "/statm");
  unsigned long long size = 0, resident = 0, shared = 0;
  if (std::sscanf(statm.c_str(), "%llu %llu %llu", &size, &resident, &shared) != 3) return 0;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return resident > shared ? (resident - shared) * page : 0;
}

// One path of millions of segments grows the drawing's memory, millions of
// strokes its work: each is stopped at the first check that finds it past
// the bound it passes, and says it is too complex; the plain page of the
// same document is drawn before and after (by a new process: the one
// stopped is gone). The drawing process is held stopped but while the page
// is asked whether it is still wanted, at each check within the bounds,
// where it takes a step of work: each check reads what the step before it
// left, however the machine shares its processors meanwhile.
TEST_F(PdfPageBounds, APageIsStoppedAtTheBoundItPasses) {
  constexpr double kStep = 0.02;  // the processor time the drawing takes between two checks
  const struct {
    const char* name;
    PdfBomb kind;
    PageDrawBounds bounds;
    DrawnPage::End end;
  } cases[] = {
      {"one path", PdfBomb::kOnePath, {64 * kMB, 60, 120}, DrawnPage::End::kMemoryBound},
      {"many strokes", PdfBomb::kManyStrokes, {128 * kMB, 0.5, 120}, DrawnPage::End::kWorkBound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drawn whole, either takes some 300 MB or 6 s of a processor.
    auto pdf = plainPageAnd(c.kind, 3'000'000);
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->pageCount(), 2);
    PdfDocument::setPageBounds(c.bounds);

    const DrawnPage plain = pdf->drawPage(0, 300, 2);
    EXPECT_EQ(plain.end, DrawnPage::End::kDrawn);
    ASSERT_TRUE(plain.image);
    EXPECT_EQ(plain.image->pixelWidth(), 600);
    EXPECT_EQ(plain.image->pixelHeight(), 850);
    // The plain page's blue cross, on white.
    EXPECT_EQ(plain.image->pixelAt(300, 424).blue, 1.0);
    EXPECT_LT(plain.image->pixelAt(300, 424).red, 0.5);
    EXPECT_EQ(plain.image->pixelAt(20, 424).red, 1.0);

    const pid_t pid = pdf->drawingProcess();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(stoppedWhole(pid));
    const double before = processWork(pid);
    struct Held {
      double work;
      uint64_t bytes;
    };
    // What the process had taken of the page, and held, as each check read
    // it: at the first, nothing of the page yet.
    std::vector<Held> held{{0, privateBytesOf(pid)}};
    bool stepped = true;
    int asked = 0;
    std::vector<std::string> stoppedLines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      if (line.find("was stopped") != std::string::npos) stoppedLines.push_back(line);
    });
    const DrawnPage bomb = pdf->drawPage(1, 300, 2, [&] {
      // Asked first before the page is sent: there is nothing to take yet.
      if (asked++ == 0) return false;
      stepped = stepped && ranFor(pid, kStep);
      held.push_back({processWork(pid) - before, privateBytesOf(pid)});
      return false;
    });
    sink.end();
    EXPECT_TRUE(stepped) << "the drawing process took no step of work";
    EXPECT_EQ(stoppedLines, std::vector<std::string>()) << "a bound's stop is no stop asked";
    EXPECT_EQ(bomb.end, c.end);
    EXPECT_EQ(bomb.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(bomb), "页面过于复杂");
    // Within both bounds at every check but the last, past one at the last.
    const auto past = [&](const Held& h) {
      return h.bytes > c.bounds.memoryBytes || h.work > c.bounds.workSeconds;
    };
    ASSERT_GE(held.size(), 3u) << "the bound was passed within a check of the page's beginning";
    for (size_t check = 0; check + 1 < held.size(); ++check)
      EXPECT_FALSE(past(held[check])) << "it went on past the bound at check " << check + 1;
    EXPECT_TRUE(past(held.back())) << "it was stopped within the bounds";
    uint64_t most = 0;
    for (const Held& h : held) most = std::max(most, h.bytes);
    EXPECT_EQ(bomb.peakBytes, most);
    EXPECT_DOUBLE_EQ(bomb.workSeconds, held.back().work);
    if (c.end == DrawnPage::End::kMemoryBound) {
      EXPECT_GT(bomb.peakBytes, c.bounds.memoryBytes);
      EXPECT_LT(bomb.workSeconds, c.bounds.workSeconds);
    } else {
      EXPECT_GT(bomb.workSeconds, c.bounds.workSeconds);
      EXPECT_LT(bomb.peakBytes, c.bounds.memoryBytes);
    }
    EXPECT_EQ(pdf->drawingProcess(), -1);

    const DrawnPage again = pdf->drawPage(0, 300, 2);
    EXPECT_EQ(again.end, DrawnPage::End::kDrawn);
    EXPECT_TRUE(again.image);
  }
}

// A page being drawn stops at the first check after its viewer no longer
// wants it, or after the application's end begins: the viewer is asked no
// more once it has said so, nor once the end has begun, and the drawing
// process is ended and waited for by the time the page returns. It ends
// within a minute.
TEST_F(PdfPageBounds, ADrawingStopsWhenNoLongerWantedOrAtTheEnd) {
  const struct {
    const char* name;
    bool viewerGone;  // else the application's end begins, the viewer still wanting the page
  } cases[] = {
      {"the viewer is gone", true},
      {"the application ends", false},
  };
  // Some minutes of work: it ends only when it is stopped (or at its bound).
  auto pdf = plainPageAnd(PdfBomb::kManyStrokes, 30'000'000);
  ASSERT_NE(pdf, nullptr);
  PdfDocument::setPageBounds({128 * kMB, 20, 20});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    beginProcessWork();
    std::mutex linesMutex;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      std::lock_guard lock(linesMutex);
      if (line.find("was stopped") != std::string::npos) lines.push_back(line);
    });
    std::atomic<pid_t> pid{-1};
    int asked = 0, askedAfter = 0;
    bool stopped = false;
    auto drawing = std::async(std::launch::async, [&] {
      return pdf->drawPage(1, 300, 2, [&] {
        ++asked;
        if (stopped) {
          ++askedAfter;
          return c.viewerGone;
        }
        // Well into the page: some checks have passed, and its process has
        // worked on it.
        pid = pdf->drawingProcess();
        if (asked < 4 || pid <= 0 || processWork(pid) < 0.3) return false;
        stopped = true;
        if (!c.viewerGone) beginProcessEnd();
        return c.viewerGone;
      });
    });
    if (drawing.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      if (pid > 0) ::kill(pid, SIGKILL);
      std::cerr << c.name << ": still drawing after 60 s\n";
      std::_Exit(1);
    }
    const DrawnPage page = drawing.get();
    sink.end();
    ASSERT_TRUE(stopped) << "it ended before it was stopped: " << testing::PrintToString(page);
    EXPECT_EQ(askedAfter, 0) << "it went on after the stop";
    EXPECT_EQ(page.end, DrawnPage::End::kStopped);
    EXPECT_EQ(page.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(page), "");
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("the drawing of page 2 was stopped"), std::string::npos) << lines[0];
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1) << "the drawing process is still there";
    EXPECT_EQ(errno, ESRCH) << "the drawing process is left unwaited for";
    EXPECT_EQ(pdf->drawingProcess(), -1);
  }
}

// Where the memory figures of a drawing process are read instead of its
// /proc statm, in the cases below.
std::filesystem::path figuresInstead;

// A memory that cannot be read is no bound: the page is not drawn, says
// that it could not be, and its process is ended; with the figures back, the
// same page draws. The log says why once: the drawer when there is nothing
// to read, or when what it read says nothing; the opener alone when it
// refused what stands there (a FIFO, a link).
TEST_F(PdfPageBounds, APageWhoseMemoryCannotBeReadIsNotDrawn) {
  constexpr const char* kUnopened = "the page drawer's memory cannot be read (";
  constexpr const char* kUnread =
      "the drawing of page 1 was ended: the page drawer's memory cannot be read";
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    // What the one line says: before the page begins (unopened, or refused
    // by the opener), or while it draws (unread).
    const char* said;
    PdfPageDrawer::FiguresPlace place = [](pid_t) { return figuresInstead; };
  } cases[] = {
      {"missing", [](const std::filesystem::path&) {}, kUnopened},
      {"no figures in it",
       [](const std::filesystem::path& place) { std::ofstream(place) << "no figures\n"; }, kUnread},
      {"empty", [](const std::filesystem::path& place) { std::ofstream{place}; }, kUnread},
      {"a FIFO", [](const std::filesystem::path& place) { mkfifo(place.c_str(), 0600); },
       "(a FIFO)"},
      {"a link",
       [](const std::filesystem::path& place) {
         std::filesystem::create_symlink("/dev/zero", place);
       },
       "(a link)"},
      // Opened, but each read of it fails (the process's memory read from
      // where nothing is mapped).
      {"a read that fails", [](const std::filesystem::path&) {}, kUnread,
       [](pid_t pid) { return std::filesystem::path("/proc/" + std::to_string(pid) + "/mem"); }},
  };
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    figuresInstead = docs / "figures";
    std::filesystem::remove(figuresInstead);
    c.make(figuresInstead);
    PdfPageDrawer::setMemoryFiguresPlace(c.place);
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      if (line.find("memory cannot be read") != std::string::npos ||
          line.find(figuresInstead.string()) != std::string::npos)
        lines.push_back(line);
    });
    const DrawnPage page = pdf->drawPage(0, 300, 2);
    sink.end();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    if (c.said != kUnread)
      EXPECT_NE(lines[0].find(figuresInstead.string()), std::string::npos) << lines[0];
    EXPECT_EQ(page.end, DrawnPage::End::kUnmeasured);
    EXPECT_EQ(page.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(page), "页面未能绘制");
    EXPECT_EQ(pdf->drawingProcess(), -1);
  }
  PdfPageDrawer::setMemoryFiguresPlace(nullptr);
  const DrawnPage page = pdf->drawPage(0, 300, 2);
  EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
  EXPECT_TRUE(page.image);
}

// The memory a drawing holds is read from its process's figures (size,
// resident and shared pages, and more): its resident pages less those it
// shares, nothing when it shares more than it holds; however long the line
// of figures, its first three are read. Memory up to the bound is within
// it; a page past it is stopped there. What the drawing held at the most
// is kept, whatever it holds at a later check.
TEST_F(PdfPageBounds, TheMemoryADrawingHoldsIsItsResidentPagesLessItsShared) {
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const struct {
    const char* name;
    std::string figures;
    uint64_t held;
    uint64_t bound = 128 * kMB;
    DrawnPage::End end = DrawnPage::End::kStopped;
    const char* later = nullptr;  // the figures from the second check on, when they change
  } cases[] = {
      {"resident and shared", "90000 3000 1000 20 0 500 0\n", 2000 * page},
      {"a size of one digit", "7 3000 1000 20 0 500 0\n", 2000 * page},
      {"more shared than resident", "90000 1000 3000 20 0 500 0\n", 0},
      {"a line longer than its reading", "90000 3000 1000 " + std::string(300, '7') + "\n",
       2000 * page},
      {"at the bound", "90000 3000 1000 20 0 500 0\n", 2000 * page, 2000 * page},
      {"a page past the bound", "90000 3001 1000 20 0 500 0\n", 2001 * page, 2000 * page,
       DrawnPage::End::kMemoryBound},
      {"less held at a later check", "90000 3000 1000 20 0 500 0\n", 2000 * page, 128 * kMB,
       DrawnPage::End::kStopped, "90000 1500 1000 20 0 500 0\n"},
  };
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  figuresInstead = docs / "figures";
  PdfPageDrawer::setMemoryFiguresPlace([](pid_t) { return figuresInstead; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Its process started on a first page, within its bound, then held
    // stopped: the page is still drawing at every check, however the
    // machine shares its processors.
    std::ofstream(figuresInstead, std::ios::trunc) << cases[0].figures;
    PdfDocument::setPageBounds({128 * kMB, 60, 120});
    ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
    ASSERT_TRUE(stoppedWhole(pdf->drawingProcess()));
    std::ofstream(figuresInstead, std::ios::trunc) << c.figures;
    PdfDocument::setPageBounds({c.bound, 60, 120});
    // Wanted when asked before the drawing begins, stopped at its first
    // check (the figures then are the most it held), or at its second when
    // the figures change after the first.
    int asked = 0;
    const DrawnPage drawn = pdf->drawPage(1, 300, 2, [&] {
      ++asked;
      if (asked == 2 && c.later) std::ofstream(figuresInstead, std::ios::trunc) << c.later;
      return asked > (c.later ? 2 : 1);
    });
    EXPECT_EQ(drawn.end, c.end);
    EXPECT_EQ(drawn.peakBytes, c.held);
  }
}

// Work up to the bound is within it, as memory is: a drawing that has taken
// no work at all (its process stopped from outside before it took the page)
// is within a bound of none, and stops only once no longer wanted, with no
// word that the page is too complex.
TEST_F(PdfPageBounds, ADrawingThatTookNoWorkIsWithinABoundOfNone) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
  const pid_t waiting = pdf->drawingProcess();
  ASSERT_GT(waiting, 0);
  ASSERT_EQ(::kill(waiting, SIGSTOP), 0);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(waiting), &info, WSTOPPED | WNOWAIT), 0);
  PdfDocument::setPageBounds({128 * kMB, 0, 120});
  // Wanted when asked before the drawing begins, no longer at its first
  // check.
  int asked = 0;
  const DrawnPage page = pdf->drawPage(0, 300, 2, [&] { return ++asked > 1; });
  EXPECT_EQ(page.end, DrawnPage::End::kStopped);
  EXPECT_EQ(page.workSeconds, 0);
  EXPECT_EQ(PdfDocument::whyNotShown(page), "");
  EXPECT_EQ(pdf->drawingProcess(), -1);
}

// A page's picture holds the memory it was drawn into while any copy of it
// is held, and gives it back with the last: a document paged through keeps
// no more than the pages still shown.
TEST_F(PdfPageBounds, APagesPictureGivesItsMemoryBackWithItsLastCopy) {
  auto mapped = [] {
    const std::string maps = testsupport::fileText("/proc/self/maps");
    size_t count = 0;
    for (size_t at = maps.find("memfd:pdf-page"); at != std::string::npos;
         at = maps.find("memfd:pdf-page", at + 1))
      ++count;
    return count;
  };
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const size_t before = mapped();
  DrawnPage page = pdf->drawPage(0, 300, 2);
  ASSERT_TRUE(page.image);
  EXPECT_EQ(mapped(), before + 1);
  ui::ImagePtr copy = page.image;
  page.image.reset();
  EXPECT_EQ(mapped(), before + 1);
  EXPECT_EQ(copy->pixelAt(300, 424).blue, 1.0);  // still shown: the plain page's blue cross
  copy.reset();
  EXPECT_EQ(mapped(), before);
}

// A document closed takes its drawing process with it, waited for:
// nothing of the process is left, not even its exit status; also when it
// was stopped from outside (SIGSTOP), so that it cannot end by itself. Each
// close ends within a minute.
TEST_F(PdfPageBounds, ADocumentClosedLeavesNothingOfItsDrawingProcess) {
  const struct {
    const char* name;
    int signal;  // sent to the drawing process before the close; 0: none
  } cases[] = {
      {"waiting for a page", 0},
      {"stopped from outside", SIGSTOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pdf = plainPageAnd(PdfBomb::kNone, 0);
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
    const pid_t drawing = pdf->drawingProcess();
    ASSERT_GT(drawing, 0);
    if (c.signal) ASSERT_EQ(::kill(drawing, c.signal), 0);
    auto closed = std::async(std::launch::async, [&] { pdf.reset(); });
    if (closed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ::kill(drawing, SIGKILL);
      std::cerr << c.name << ": still closing after 60 s\n";
      std::_Exit(1);
    }
    errno = 0;
    EXPECT_EQ(::kill(drawing, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the drawing process is left";
  }
}

// A document closed before any of its pages was drawn closes at once, and
// touches no other: another document's drawing process, waiting for its next
// page, still draws it. It ends within a minute.
TEST_F(PdfPageBounds, ADocumentClosedUndrawnLeavesTheOthersDrawingAlone) {
  auto drawn = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
  const pid_t waiting = drawn->drawingProcess();
  auto undrawn = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(undrawn, nullptr);
  auto closed = std::async(std::launch::async, [&] { undrawn.reset(); });
  if (closed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::cerr << "still closing after 60 s\n";
    std::_Exit(1);
  }
  EXPECT_EQ(::kill(waiting, 0), 0) << "the other document's drawing process is gone";
  EXPECT_EQ(drawn->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
  EXPECT_EQ(drawn->drawingProcess(), waiting);
}

// A page no longer wanted before its drawing begins is not begun: it took
// no work and no memory, and no process is left for it.
TEST_F(PdfPageBounds, APageNoLongerWantedBeforeItBeginsIsNotBegun) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const DrawnPage page = pdf->drawPage(0, 300, 2, [] { return true; });
  EXPECT_EQ(page.end, DrawnPage::End::kStopped);
  EXPECT_EQ(page.image, nullptr);
  EXPECT_EQ(page.workSeconds, 0);
  EXPECT_EQ(page.peakBytes, 0u);
  EXPECT_EQ(pdf->drawingProcess(), -1);
}

// Without its drawing program (an installation that lost it), no page of a
// document is drawn, each says so, and the program is looked for once: the
// log says it is missing once, not at each page.
TEST_F(PdfPageBounds, WithoutItsDrawingProgramNoPageIsDrawnAndTheLogSaysSoOnce) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const auto empty = docs / "no-programs";
  std::filesystem::create_directories(empty);
  const char* was = std::getenv("AGENT_PLUGIN_DIR");
  const std::string saved = was ? was : "";
  ::setenv("AGENT_PLUGIN_DIR", empty.c_str(), 1);
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) {
    if (line.find("does not start") != std::string::npos) lines.push_back(line);
  });
  const DrawnPage first = pdf->drawPage(0, 300, 2);
  const DrawnPage second = pdf->drawPage(0, 300, 2);
  sink.end();
  if (was)
    ::setenv("AGENT_PLUGIN_DIR", saved.c_str(), 1);
  else
    ::unsetenv("AGENT_PLUGIN_DIR");
  for (const DrawnPage& page : {first, second}) {
    EXPECT_EQ(page.end, DrawnPage::End::kFailed);
    EXPECT_EQ(page.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(page), "页面未能绘制");
  }
  EXPECT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
}

// A page that could not begin for want of descriptors (the process at its
// limit of open files) is not drawn, and is drawn once descriptors are to be
// had again: the drawer is not taken for broken.
TEST_F(PdfPageBounds, APageWithoutDescriptorsToBeginIsDrawnOnceThereAreSome) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  struct rlimit few = limit;
  few.rlim_cur = 10;  // those below 10: no room above them for the drawing's own
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  const DrawnPage without = pdf->drawPage(0, 300, 2);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_NE(without.end, DrawnPage::End::kDrawn);
  EXPECT_EQ(without.image, nullptr);
  const DrawnPage with = pdf->drawPage(0, 300, 2);
  EXPECT_EQ(with.end, DrawnPage::End::kDrawn);
  EXPECT_TRUE(with.image);
}

// A drawing program that ends as it starts (an installation that broke it)
// is started again once for a page, not without end: the page says it was
// not drawn, after two starts. It ends within a minute.
TEST_F(PdfPageBounds, ADrawingProgramThatEndsAsItStartsIsTriedOnceMore) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const auto broken = docs / "broken-programs";
  std::filesystem::create_directories(broken);
  const auto starts = broken / "starts";
  std::ofstream(broken / kPageProgram)
      << "#!/bin/sh\necho started >> '" << starts.string() << "'\nexit 0\n";
  std::filesystem::permissions(broken / kPageProgram, std::filesystem::perms::owner_all);
  const char* was = std::getenv("AGENT_PLUGIN_DIR");
  const std::string saved = was ? was : "";
  ::setenv("AGENT_PLUGIN_DIR", broken.c_str(), 1);
  auto drawn = std::async(std::launch::async, [&] { return pdf->drawPage(0, 300, 2); });
  const bool ended = drawn.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (was)
    ::setenv("AGENT_PLUGIN_DIR", saved.c_str(), 1);
  else
    ::unsetenv("AGENT_PLUGIN_DIR");
  if (!ended) {
    std::cerr << "still starting the drawing program after 60 s\n";
    std::_Exit(1);
  }
  const DrawnPage page = drawn.get();
  EXPECT_EQ(page.end, DrawnPage::End::kCutOff);
  EXPECT_EQ(PdfDocument::whyNotShown(page), "页面未能绘制");
  EXPECT_EQ(testsupport::fileText(starts), "started\nstarted\n");
}

// A caller whose last failed call was interrupted (errno left at EINTR) has
// its page drawn, and a memory that cannot be read said so, as any caller:
// no read of the figures is taken for one interrupted. Each ends within a
// minute.
TEST_F(PdfPageBounds, ACallerLeftAtAnInterruptedCallHasItsPageDrawnAsAnyOther) {
  const struct {
    const char* name;
    const char* figures;  // once the drawing process runs
    DrawnPage::End end;
  } cases[] = {
      {"figures to read", "90000 3000 1000 20 0 500 0\n", DrawnPage::End::kDrawn},
      {"figures emptied", "", DrawnPage::End::kUnmeasured},
  };
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  figuresInstead = docs / "figures";
  PdfPageDrawer::setMemoryFiguresPlace([](pid_t) { return figuresInstead; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(figuresInstead, std::ios::trunc) << cases[0].figures;
    ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
    std::ofstream(figuresInstead, std::ios::trunc) << c.figures;
    auto done = std::async(std::launch::async, [&] {
      errno = EINTR;
      return pdf->drawPage(0, 300, 2);
    });
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      std::cerr << c.name << ": still drawing after 60 s\n";
      std::_Exit(1);
    }
    EXPECT_EQ(done.get().end, c.end);
  }
}

// An application started with its standard input and output closed (as a
// desktop may start it) has its pages drawn: the memory for a page's
// picture is then given descriptor 0, and the two ends of the drawing's
// socket 1 and 3, the one its program takes its document on (the document
// opened while 3 was taken).
TEST_F(PdfPageBounds, PagesAreDrawnForAnApplicationStartedWithoutStandardInputOrOutput) {
  // What this process holds there (a test runner's log) is set aside
  // meanwhile.
  const int held = ::fcntl(kPageDocumentFd, F_DUPFD_CLOEXEC, 100);
  ASSERT_EQ(::dup2(2, kPageDocumentFd), kPageDocumentFd);
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ::close(kPageDocumentFd);
  ASSERT_NE(pdf, nullptr);
  const int input = ::fcntl(0, F_DUPFD_CLOEXEC, 100);
  const int output = ::fcntl(1, F_DUPFD_CLOEXEC, 100);
  ::close(0);
  ::close(1);
  const DrawnPage page = pdf->drawPage(0, 300, 2);
  const bool socketOnOne = ::fcntl(1, F_GETFD) != -1;
  pdf.reset();  // its end of the socket goes with it
  ::dup2(input, 0);
  ::dup2(output, 1);
  ::close(input);
  ::close(output);
  if (held >= 0) {
    ::dup2(held, kPageDocumentFd);
    ::close(held);
  }
  EXPECT_TRUE(socketOnOne) << "the drawing's socket was not given descriptor 1";
  EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
  EXPECT_TRUE(page.image);
}

// The descriptor `fd` of the process `pid`, as one of this process (-1 when
// the system does not give it).
int descriptorOf(pid_t pid, int fd) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return -1;
  const int copy = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, fd, 0));
  ::close(pidfd);
  return copy;
}

// Whether a process has ended whole, not yet waited for: its first thread
// is a zombie and no other is left (each of them held its descriptors).
bool endedWhole(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = testsupport::fileText(proc + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || stat.substr(close + 2, 1) != "Z") return false;
  std::error_code error;
  const auto threads = std::distance(std::filesystem::directory_iterator(proc + "/task", error),
                                     std::filesystem::directory_iterator());
  return !error && threads == 1;
}

// A drawing process ended from outside is no damaged file. A page cut off
// while it is drawn says it could not be drawn, and is drawn when asked
// again. A process ended while it waited for the next page is started
// again for that page, which is drawn with nothing to say: whether its end
// shows before the page is asked, or only once the request lies unread in
// its socket (an end still under way when the page is sent; here its end
// of the socket is held open until then). The log says how it ended, and
// when. A page cut off says so also for a caller whose own check of whether
// the page is still wanted leaves errno at a call of its that failed
// (interrupted, a connection reset): the socket's end read after it is
// neither read again for ever nor taken for a request never read and asked
// of a new process; such a drawing ends within a minute.
TEST_F(PdfPageBounds, ADrawingProcessEndedFromOutsideIsNoDamagedFile) {
  enum class Ended {
    kWhileDrawing,
    kAtACheckOfTheCaller,  // ended at the caller's check, which then leaves errno at `left`
    kWhileWaiting,
    kWhileWaitingSeenAfterTheRequest
  };
  const struct {
    const char* name;
    Ended ended;
    const char* logged;
    int left = 0;
  } cases[] = {
      {"while drawing", Ended::kWhileDrawing,
       "the page drawer ended (signal 9) while drawing page 2"},
      {"while drawing, at a check leaving errno interrupted", Ended::kAtACheckOfTheCaller,
       "the page drawer ended (signal 9) while drawing page 2", EINTR},
      {"while drawing, at a check leaving errno at a connection reset", Ended::kAtACheckOfTheCaller,
       "the page drawer ended (signal 9) while drawing page 2", ECONNRESET},
      {"between pages", Ended::kWhileWaiting, "the page drawer had ended (signal 9) before page 2"},
      {"between pages, its socket closing after the request",
       Ended::kWhileWaitingSeenAfterTheRequest,
       "the page drawer had ended (signal 9) before page 2"},
  };
  // Some seconds of work, within the bounds given.
  auto pdf = plainPageAnd(PdfBomb::kManyStrokes, 600'000);
  ASSERT_NE(pdf, nullptr);
  PdfDocument::setPageBounds({128 * kMB, 120, 240});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
    const pid_t waiting = pdf->drawingProcess();
    ASSERT_GT(waiting, 0);
    std::mutex linesMutex;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      std::lock_guard lock(linesMutex);
      if (line.find("the page drawer") != std::string::npos) lines.push_back(line);
    });
    DrawnPage page;
    if (c.ended == Ended::kWhileDrawing || c.ended == Ended::kAtACheckOfTheCaller) {
      // Once the process has taken the page: it works on it.
      const double before = processWork(waiting);
      const auto took = [&] { return processWork(waiting) > before + 0.1; };
      bool began = false;
      if (c.ended == Ended::kWhileDrawing) {
        std::thread drawingThread([&] { page = pdf->drawPage(1, 300, 2); });
        began = testsupport::waitInRealTime(took, 60);
        kill(waiting, SIGKILL);
        drawingThread.join();
      } else {
        // Its end awaited there, not waited for: the socket's end is to be
        // read at the next check.
        auto drawn = std::async(std::launch::async, [&] {
          return pdf->drawPage(1, 300, 2, [&] {
            if (!began && took()) {
              began = true;
              kill(waiting, SIGKILL);
              siginfo_t info{};
              ::waitid(P_PID, static_cast<id_t>(waiting), &info, WEXITED | WNOWAIT);
            }
            errno = c.left;
            return false;
          });
        });
        if (drawn.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
          std::cerr << c.name << ": still drawing after 60 s\n";
          std::_Exit(1);
        }
        page = drawn.get();
      }
      ASSERT_TRUE(began);
      EXPECT_EQ(page.end, DrawnPage::End::kCutOff);
      EXPECT_EQ(page.image, nullptr);
      EXPECT_EQ(PdfDocument::whyNotShown(page), "页面未能绘制");
      // No process is started again for it meanwhile.
      EXPECT_EQ(pdf->drawingProcess(), -1);
      // Drawn when asked again: once is enough to see it.
      if (c.ended == Ended::kWhileDrawing) page = pdf->drawPage(1, 300, 2);
    } else if (c.ended == Ended::kWhileWaiting) {
      kill(waiting, SIGKILL);
      ASSERT_TRUE(testsupport::waitInRealTime([&] { return endedWhole(waiting); }, 30));
      page = pdf->drawPage(1, 300, 2);
    } else {
      const int socket = descriptorOf(waiting, kPageSocketFd);
      ASSERT_GE(socket, 0) << std::strerror(errno);
      kill(waiting, SIGKILL);
      ASSERT_TRUE(testsupport::waitInRealTime([&] { return endedWhole(waiting); }, 30));
      std::thread drawingThread([&] { page = pdf->drawPage(1, 300, 2); });
      // The request sent lies unread; the socket's last holder then goes.
      pollfd request{socket, POLLIN, 0};
      const bool sent = ::poll(&request, 1, 60'000) == 1;
      ::close(socket);
      drawingThread.join();
      ASSERT_TRUE(sent) << "no request was sent";
    }
    sink.end();
    if (c.ended != Ended::kAtACheckOfTheCaller) {
      EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
      EXPECT_TRUE(page.image);
      EXPECT_EQ(PdfDocument::whyNotShown(page), "");
      EXPECT_NE(pdf->drawingProcess(), waiting);
    }
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

// What a program started with every descriptor it may inherit holds, by
// what each descriptor names ("socket:[...]", a file's path).
std::multiset<std::string> heldByAProgramStarted() {
  char program[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {program, seconds, nullptr};
  pid_t pid = -1;
  std::multiset<std::string> held;
  if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return held;
  // Read once it sleeps as the program started: not while it may still be a
  // copy of this process on its way there.
  const std::string proc = "/proc/" + std::to_string(pid);
  testsupport::waitInRealTime(
      [&] {
        return testsupport::fileText(proc + "/stat").find(" (sleep) S ") != std::string::npos;
      },
      30);
  const std::string fds = proc + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error))
    held.insert(std::filesystem::read_symlink(entry.path(), error).string());
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return held;
}

// A program the application starts while a document is open holds nothing
// of its drawing (its socket, its document, its memory figures): were it to
// hold the application's end of the socket, the drawing process would
// outlive an application that ended without closing it.
TEST_F(PdfPageBounds, AProgramStartedMeanwhileHoldsNothingOfTheDrawing) {
  const std::multiset<std::string> before = heldByAProgramStarted();
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  ASSERT_EQ(pdf->drawPage(0, 300, 2).end, DrawnPage::End::kDrawn);
  ASSERT_GT(pdf->drawingProcess(), 0);
  const std::multiset<std::string> meanwhile = heldByAProgramStarted();
  ASSERT_FALSE(meanwhile.empty()) << "no program started";
  std::multiset<std::string> added;
  std::set_difference(meanwhile.begin(), meanwhile.end(), before.begin(), before.end(),
                      std::inserter(added, added.begin()));
  EXPECT_EQ(added, std::multiset<std::string>());
}

// Which of the standard signals (1 to 31) a process's /proc status names in
// a set ("SigIgn", "SigBlk"): bit n-1 for signal n; all ones when unread.
uint32_t standardSignalsIn(pid_t pid, const std::string& name) {
  const std::string status = testsupport::fileText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("\n" + name + ":\t");
  if (at == std::string::npos) return ~uint32_t{0};
  const uint64_t set = std::strtoull(status.c_str() + at + name.size() + 3, nullptr, 16);
  return static_cast<uint32_t>(set & 0x7fffffff);
}

// The drawing process starts with a program's own signals, whatever the
// application ignores or blocks: none ignored, none blocked, so that it ends
// as any program does when the system ends it. It is a process group of its
// own: a terminal's Ctrl+C reaches the application alone, which ends it.
TEST_F(PdfPageBounds, TheDrawingProcessTakesNoSignalsTheApplicationIgnoresOrBlocks) {
  struct sigaction ignore {
  }, kept[2];
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &kept[0]);
  sigaction(SIGHUP, &ignore, &kept[1]);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const DrawnPage page = pdf->drawPage(0, 300, 2);
  const pid_t drawing = pdf->drawingProcess();
  const uint32_t ignored = standardSignalsIn(drawing, "SigIgn");
  const uint32_t blocking = standardSignalsIn(drawing, "SigBlk");
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTERM, &kept[0], nullptr);
  sigaction(SIGHUP, &kept[1], nullptr);
  EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
  EXPECT_EQ(ignored, 0u);
  EXPECT_EQ(blocking, 0u);
  EXPECT_EQ(::getpgid(drawing), drawing);
}

// The drawing process holds none of the application's files but its
// document, also those the application opened without closing them on a
// program's start: here one just past the drawing's socket and one far
// above it.
TEST_F(PdfPageBounds, TheDrawingProcessHoldsNoneOfTheApplicationsFiles) {
  const auto kept = docs / "kept-open.txt";
  std::ofstream(kept) << "the application's own\n";
  const int open = ::open(kept.c_str(), O_RDONLY);  // not closed on exec
  ASSERT_GE(open, 0);
  const int near = ::dup2(open, kPageSocketFd + 1);
  const int far = ::dup2(open, 40);
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const DrawnPage page = pdf->drawPage(0, 300, 2);
  const pid_t drawing = pdf->drawingProcess();
  std::vector<std::string> held;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(drawing) + "/fd", error))
    held.push_back(std::filesystem::read_symlink(entry.path(), error).string());
  pdf.reset();
  for (const int fd : {open, near, far}) ::close(fd);
  EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
  EXPECT_FALSE(held.empty());
  EXPECT_EQ(std::count(held.begin(), held.end(), kept.string()), 0) << testing::PrintToString(held);
}

// The drawer says what it was asked that is not there: a page past the
// last is no such page; a file its program cannot open as a PDF is a page
// not drawn.
TEST_F(PdfPageBounds, TheDrawerSaysWhatItWasAskedThatIsNotThere) {
  const auto pdf = docs / "pages.pdf";
  testsupport::writePdfWithPages(pdf, {PdfBomb::kNone}, 0);
  const auto text = docs / "text.pdf";
  std::ofstream(text) << "no PDF at all\n";
  const struct {
    const char* name;
    std::filesystem::path file;
    int index;
    DrawnPage::End end;
  } cases[] = {
      {"a page past the last", pdf, 1, DrawnPage::End::kNoSuchPage},
      {"a file that is no PDF", text, 0, DrawnPage::End::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalOpen opened = openLocalFile(c.file, LocalAccess::kRead, 1 << 20);
    ASSERT_TRUE(opened.opened());
    PdfPageDrawer drawer(std::move(opened.fd));
    const DrawnPage page = drawer.draw(c.index, 30, 40, 0.05, 1, PageDrawBounds{}, {});
    EXPECT_EQ(page.end, c.end);
    EXPECT_EQ(page.image, nullptr);
  }
}

// The smallest picture a page is asked for, one pixel wide and high, is
// drawn.
TEST_F(PdfPageBounds, APictureOfOnePixelIsDrawn) {
  auto pdf = plainPageAnd(PdfBomb::kNone, 0);
  ASSERT_NE(pdf, nullptr);
  const DrawnPage page = pdf->drawPage(0, 40, 1.0 / 60);
  EXPECT_EQ(page.end, DrawnPage::End::kDrawn);
  ASSERT_TRUE(page.image);
  EXPECT_EQ(page.image->pixelWidth(), 1);
  EXPECT_EQ(page.image->pixelHeight(), 1);
}

// A page of text in a font that no font library reads says so, rather than
// showing white; the same text in a standard font is drawn (dark letters on
// white). A page far larger than it is shown says it is too large, rather
// than showing its lines a few hundredths of their size.
TEST_F(PdfPageBounds, APageThatWouldShowBlankSaysWhy) {
  using testsupport::TextFont;
  const struct {
    const char* name;
    TextFont font;
    double side;
    const char* why;  // empty: drawn
  } cases[] = {
      {"a standard font", TextFont::kStandard, 300, ""},
      {"a TrueType font of noise", TextFont::kNoiseTrueType, 300, "页面字体无法读取"},
      {"a Type 1 font of noise", TextFont::kNoiseType1, 300, "页面字体无法读取"},
      {"the largest paper", TextFont::kStandard, 2384, ""},
      {"a 14,400-point page", TextFont::kStandard, 14400, "页面过大"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = docs / "text.pdf";
    testsupport::writeTextPdf(file, c.font, c.side, c.side * 2 / 3);
    auto pdf = PdfDocument::open(file);
    ASSERT_NE(pdf, nullptr);
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) {
      if (line.find("font") != std::string::npos) lines.push_back(line);
    });
    const DrawnPage page = pdf->drawPage(0, 300, 2);
    sink.end();
    EXPECT_EQ(PdfDocument::whyNotShown(page), c.why);
    // The log names the page whose font cannot be read.
    const bool unreadable = page.end == DrawnPage::End::kFontUnreadable;
    ASSERT_EQ(lines.size(), unreadable ? 1u : 0u) << testing::PrintToString(lines);
    if (unreadable)
      EXPECT_NE(lines[0].find("page 1 has a font that cannot be read"), std::string::npos)
          << lines[0];
    if (*c.why) {
      EXPECT_EQ(page.image, nullptr);
      continue;
    }
    ASSERT_TRUE(page.image);
    int dark = 0;
    for (int y = 0; y < page.image->pixelHeight(); ++y)
      for (int x = 0; x < page.image->pixelWidth(); ++x)
        dark += page.image->pixelAt(x, y).green < 0.5;
    EXPECT_GT(dark, 20) << "the text is not drawn";
  }
}

// A failure's message names a page's end and its picture's size, not their
// bytes.
TEST(PdfPagePrinted, ByItsEndAndItsPicturesSize) {
  DrawnPage page;
  page.end = DrawnPage::End::kCutOff;
  EXPECT_EQ(::testing::PrintToString(page.end), "kCutOff");
  EXPECT_EQ(::testing::PrintToString(page),
            "kCutOff, no picture, 0 s of work, 0 bytes at the most");
  page.image = ui::Image::draw({30, 20}, 2, [](ui::GraphicsContext&) {});
  EXPECT_EQ(::testing::PrintToString(page.image), "a picture of 60 x 40 pixels at scale 2");
}

}  // namespace
}  // namespace platform::device
