// PDF pages whose drawing would take any memory and time, small on disk: one
// path of 30 million segments (some 0.3 MB) and 30 million strokes of one
// segment each, each after a plain page, opened in the document preview on
// a shown screen until every page shows or says it cannot. Each document is
// opened in a process of its own, three times: the application's peak
// memory (its own peak resident set and the page drawer's, added: an upper
// bound of what both held at once) and the seconds until the last page had
// its say, beside the same for a plain document of pictures under thousands
// of strokes (the yardstick). Fails when a peak is 300 MB or more, when a
// bomb's page does not say it is too complex, or when the plain document's
// pages are not drawn. Run it on a release build.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/document_preview_controller.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "proof.h"
#include "shown_stack.h"
#include "support/noise_pdf.h"
#include "support/pdf_bomb.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::PdfBomb;

constexpr double kGoalPeakMB = 300;
constexpr int kRuns = 3;
constexpr const char* kTooComplex = "无法预览：页面过于复杂";

struct Document {
  const char* name;
  PdfBomb second;  // kNone: the plain document of pictures
};

const Document kDocuments[] = {
    {"plain, 3 pages of pictures under 3,500 strokes (yardstick)", PdfBomb::kNone},
    {"one path of 30 million segments", PdfBomb::kOnePath},
    {"30 million strokes", PdfBomb::kManyStrokes},
};

std::filesystem::path fileOf() {
  return std::filesystem::temp_directory_path() /
         ("pdf_bomb_bench-" + std::to_string(::getpid()) + ".pdf");
}

// One document opened in the preview, in this process: prints the peak (MB)
// and the seconds on one line.
int openOne(const Document& document) {
  platform::RunLoop::main().reset(std::make_shared<platform::SystemClock>());
  const auto file = fileOf();
  if (document.second == PdfBomb::kNone)
    testsupport::writeNoisePdf(file, 3, 170, 3500);
  else
    testsupport::writePdfWithPages(file, {PdfBomb::kNone, document.second}, 30'000'000);
  bench::ShownStack screen;
  auto& loop = platform::RunLoop::main();
  auto top = screen.stack->topViewController();
  const auto start = Clock::now();
  auto preview = platform::device::DocumentPreviewController::present(file, "", top, false);
  const bool done = loop.runUntil(
      [&] {
        screen.drawFrame();
        return !preview->isOpening() && !preview->isDrawing();
      },
      120);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool plain = document.second == PdfBomb::kNone;
  bench::require(done && preview->pageCount() == (plain ? 3 : 2), document.name,
                 "the document did not open");
  bench::require(preview->renderedPageCount() == (plain ? 3 : 1), document.name,
                 "its plain pages were not drawn");
  bench::require(plain != bench::showsText(*screen.window, kTooComplex), document.name,
                 plain ? "a plain page was called too complex" : "the page did not say so");
  // The preview gone, and with it the document and its page drawer.
  top->dismissViewController(false);
  preview.reset();
  loop.runFor(0.5);
  rusage self{}, drawer{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &drawer);
  bench::require(drawer.ru_maxrss > 0, document.name, "no page drawer ran");
  std::printf("%.1f %.1f %.3f\n", self.ru_maxrss / 1024.0, drawer.ru_maxrss / 1024.0, seconds);
  std::filesystem::remove(file);
  return 0;
}

struct Run {
  double app = 0, drawer = 0, seconds = 0;
  double peak() const { return app + drawer; }
};

// Runs this program on one document, in a process of its own.
Run runOne(int index) {
  const std::string command =
      "/proc/" + std::to_string(::getpid()) + "/exe " + std::to_string(index) + " 2>/dev/null";
  Run run;
  FILE* out = ::popen(command.c_str(), "r");
  const bool read =
      out && std::fscanf(out, "%lf %lf %lf", &run.app, &run.drawer, &run.seconds) == 3;
  const int status = out ? ::pclose(out) : -1;
  bench::require(read && WIFEXITED(status) && WEXITSTATUS(status) == 0, kDocuments[index].name,
                 "its run failed");
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return openOne(kDocuments[std::atoi(argv[1])]);
  bool met = true;
  std::printf(
      "peak memory of the application and its page drawer, added (MB), and the seconds\n"
      "until every page showed or said it cannot; min and median of %d runs:\n",
      kRuns);
  for (int i = 0; i < static_cast<int>(std::size(kDocuments)); ++i) {
    std::vector<Run> runs;
    for (int r = 0; r < kRuns; ++r) runs.push_back(runOne(i));
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.peak() < b.peak(); });
    const Run& least = runs.front();
    const Run& median = runs[runs.size() / 2];
    const double worst = runs.back().peak();
    std::vector<double> seconds;
    for (const Run& run : runs) seconds.push_back(run.seconds);
    std::sort(seconds.begin(), seconds.end());
    const bool ok = worst < kGoalPeakMB;
    met &= ok;
    std::printf(
        "  %s: peak %.1f / %.1f MB (application %.1f + drawer %.1f at the median), "
        "shown in %.2f / %.2f s%s\n",
        kDocuments[i].name, least.peak(), median.peak(), median.app, median.drawer, seconds.front(),
        seconds[seconds.size() / 2], ok ? "" : "  NOT met");
  }
  std::printf(
      met ? "goal met: every peak under %.0f MB\n" : "goal NOT met: a peak of %.0f MB or more\n",
      kGoalPeakMB);
  return met ? 0 : 1;
}
