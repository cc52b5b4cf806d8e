// The bounds of one PDF page's drawing: its drawing process's own memory
// and its processor time. A page past either is stopped there, counted by
// what the bound counts; a page no longer wanted, or drawing as the process
// ends, is stopped at the next check.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/device/pdf_document.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "support/child_process.h"
#include "support/pdf_bomb.h"

namespace platform::device {
namespace {

using testsupport::PdfBomb;

constexpr uint64_t kMB = uint64_t{1} << 20;

// The processor time a process has taken so far; 0 once it is gone.
double workOf(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

class PdfPageBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = PdfDocument::pageBounds();
    docs = AppPaths::shared().documentsDir();
    std::filesystem::create_directories(docs);
  }
  void TearDown() override {
    PdfDocument::setPageBounds(saved);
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

// One path of millions of segments grows the drawing's memory, millions of
// strokes its work: each is stopped at the bound it passes, within a check
// or so of it, and says it is too complex; the plain page of the same
// document is drawn before and after (by a new process: the one stopped is
// gone).
TEST_F(PdfPageBounds, APageIsStoppedAtTheBoundItPasses) {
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

    const DrawnPage bomb = pdf->drawPage(1, 300, 2);
    EXPECT_EQ(bomb.end, c.end);
    EXPECT_EQ(bomb.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(bomb), "页面过于复杂");
    if (c.end == DrawnPage::End::kMemoryBound) {
      EXPECT_GT(bomb.peakBytes, c.bounds.memoryBytes);
      EXPECT_LT(bomb.peakBytes, c.bounds.memoryBytes + 32 * kMB);
      EXPECT_LT(bomb.workSeconds, c.bounds.workSeconds);
    } else {
      EXPECT_GT(bomb.workSeconds, c.bounds.workSeconds);
      EXPECT_LT(bomb.workSeconds, c.bounds.workSeconds + 0.25);
      EXPECT_LT(bomb.peakBytes, c.bounds.memoryBytes);
    }
    EXPECT_EQ(pdf->drawingProcess(), -1);

    const DrawnPage again = pdf->drawPage(0, 300, 2);
    EXPECT_EQ(again.end, DrawnPage::End::kDrawn);
    EXPECT_TRUE(again.image);
  }
}

// A page being drawn stops at the next check once its viewer no longer
// wants it, or once the application's end begins: its process is ended, and
// what it did after the stop is a check's work at most.
TEST_F(PdfPageBounds, ADrawingStopsWhenNoLongerWantedOrAtTheEnd) {
  const struct {
    const char* name;
    std::function<void(std::atomic<bool>& unwanted)> stop;
  } cases[] = {
      {"the viewer is gone", [](std::atomic<bool>& unwanted) { unwanted = true; }},
      {"the application ends", [](std::atomic<bool>&) { beginProcessEnd(); }},
  };
  auto pdf = plainPageAnd(PdfBomb::kManyStrokes, 30'000'000);
  ASSERT_NE(pdf, nullptr);
  PdfDocument::setPageBounds({128 * kMB, 20, 20});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    beginProcessWork();
    std::atomic<bool> unwanted{false}, done{false};
    DrawnPage page;
    std::thread drawing([&] {
      page = pdf->drawPage(1, 300, 2, [&] { return unwanted.load(); });
      done = true;
    });
    // Well into the page: many checks have passed.
    pid_t pid = -1;
    ASSERT_TRUE(testsupport::waitInRealTime(
        [&] {
          pid = pdf->drawingProcess();
          return pid > 0 && workOf(pid) > 0.3;
        },
        30));
    const double atStop = workOf(pid);
    c.stop(unwanted);
    double last = atStop;
    while (!done) {
      last = std::max(last, workOf(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    drawing.join();
    EXPECT_EQ(page.end, DrawnPage::End::kStopped);
    EXPECT_EQ(page.image, nullptr);
    EXPECT_EQ(PdfDocument::whyNotShown(page), "");
    EXPECT_EQ(kill(pid, 0), -1) << "the drawing process is still there";
    EXPECT_LT(last - atStop, 0.1) << "it went on after the stop";
    EXPECT_EQ(pdf->drawingProcess(), -1);
  }
}

}  // namespace
}  // namespace platform::device
