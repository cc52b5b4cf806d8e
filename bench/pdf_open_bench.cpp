// A PDF of some 4 MB (forty pages, each a picture of noise no compression
// shrinks under hundreds of strokes) opened in the document preview and in
// the library's viewer (a web view), on a shown screen: the longest the main
// run loop kept a task waiting from the open until every page shows, and how
// long that took. Beside it, the yardstick, in the same run: the same
// document opened and its pages drawn in one go on one thread, what the main
// thread carried before. Before a figure counts, every page must be drawn
// (the preview's pages and the yardstick's each a picture of the noise, the
// web view's every page there, no notice among them, and the noise on its
// screen). The goals, in the median of the runs (3 at least): no main-loop
// wait over kWaitGoalSeconds, and every page shown within kShownGoal times
// the yardstick's time; the run ends non-zero, saying which missed, when one
// is. Not a timed test: run it on a quiet machine, from a release build.
//   pdf_open_bench [RUNS]   (3 by default)
#include <cairo-pdf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/device/document_preview_controller.h"
#include "platform/device/pdf_document.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/renderer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web/web_view.h"
#include "proof.h"
#include "shown_stack.h"
#include "support/noise_pdf.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 40;
// A page at the web view's width (304 points) is some 430 points high, with
// a margin of 8 above and below it.
constexpr double kWebPageHeight = 440;
constexpr double kWaitGoalSeconds = 0.2;
constexpr double kShownGoal = 2;

// Pictures under hundreds of strokes: about 4 MB, each page slow to draw,
// the whole well within what a web view draws of a document (past that it
// shows the pages so far, and a line saying so).
void writeHeavyPdf(const std::filesystem::path& file) {
  testsupport::writeNoisePdf(file, kPages, 170, 500);
}

// Whether the picture shows a page's noise: thousands of colours, where a
// white page, a notice or the strokes alone hold a few hundred at most.
bool showsNoise(const platform::ui::Image& picture) {
  constexpr size_t kNoiseColours = 5000;
  std::unordered_set<uint32_t> colours;
  auto level = [](double component) { return static_cast<uint32_t>(component * 255 + 0.5); };
  for (int y = 0; y < picture.pixelHeight(); y += 2)
    for (int x = 0; x < picture.pixelWidth(); x += 2) {
      const auto c = picture.pixelAt(x, y);
      colours.insert(level(c.red) << 16 | level(c.green) << 8 | level(c.blue));
      if (colours.size() >= kNoiseColours) return true;
    }
  return false;
}

// The pictures shown in image views under view.
void picturesUnder(const platform::ui::View& view,
                   std::vector<std::shared_ptr<platform::ui::Image>>& pictures) {
  if (auto* image = dynamic_cast<const platform::ui::ImageView*>(&view); image && image->image())
    pictures.push_back(image->image());
  for (const auto& subview : view.subviews()) picturesUnder(*subview, pictures);
}

// A task posted every few milliseconds: the longest any waited to run.
class WaitWatch {
 public:
  WaitWatch()
      : poster_([this] {
          while (watching_) {
            const auto posted = Clock::now();
            platform::RunLoop::main().post([this, posted] {
              const long long waited =
                  std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted)
                      .count();
              long long seen = longestUs_;
              while (waited > seen && !longestUs_.compare_exchange_weak(seen, waited)) {
              }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  double stop() {
    watching_ = false;
    poster_.join();
    platform::RunLoop::main().runPending();
    return longestUs_ / 1e6;
  }

 private:
  std::atomic<bool> watching_{true};
  std::atomic<long long> longestUs_{0};
  std::thread poster_;
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run's figures: seconds until every page showed, and the longest
// main-loop wait meanwhile, in seconds.
struct Run {
  double previewSeconds = 0, previewWait = 0;
  double webSeconds = 0, webWait = 0;
  double yardstickSeconds = 0;
};

// The preview: opened and drawn in the background, scrolled down to the last
// page as a reader scrolls.
void openInPreview(bench::ShownStack& screen, const std::filesystem::path& file, Run& run) {
  using platform::device::DocumentPreviewController;
  auto& loop = platform::RunLoop::main();
  auto top = screen.stack->topViewController();
  WaitWatch watch;
  const auto start = Clock::now();
  auto preview = DocumentPreviewController::present(file, "", top, false);
  const bool shown = loop.runUntil(
      [&] {
        screen.drawFrame();
        if (!preview->isOpening() && !preview->isDrawing()) {
          auto pages = preview->pagesView();
          if (!pages || preview->renderedPageCount() == kPages) return true;
          const double y = pages->contentOffset().y + pages->bounds().height();
          pages->setContentOffset({0, std::min(y, pages->maximumContentOffset().y)});
        }
        return false;
      },
      120);
  run.previewSeconds = secondsSince(start);
  run.previewWait = watch.stop();
  bench::require(shown && preview->pageCount() == kPages && preview->renderedPageCount() == kPages,
                 "preview", "its pages were not drawn");
  std::vector<std::shared_ptr<platform::ui::Image>> pictures;
  picturesUnder(*preview->pagesView(), pictures);
  bench::require(pictures.size() == kPages, "preview",
                 std::to_string(pictures.size()) + " pages hold a picture");
  for (size_t i = 0; i < pictures.size(); ++i)
    bench::require(showsNoise(*pictures[i]), "preview",
                   "page " + std::to_string(i + 1) + " is not the page's picture");
  bench::require(showsNoise(*platform::render::snapshot(*preview->pagesView(), 2)), "preview",
                 "the screen does not show the last page");
  top->dismissViewController(false);
  loop.runFor(0.5);
}

// The library's viewer: a web view reading, opening and drawing the pages in
// the background.
void openInWebView(bench::ShownStack& screen, const std::filesystem::path& file, Run& run) {
  auto& loop = platform::RunLoop::main();
  auto web = std::make_shared<platform::ui::WebView>(platform::ui::Rect{0, 64, 320, 504});
  screen.stack->topViewController()->view()->addSubview(web);
  WaitWatch watch;
  const auto start = Clock::now();
  web->loadURL("file://" + file.string());
  const bool loaded = loop.runUntil(
      [&] {
        screen.drawFrame();
        return !web->isLoading();
      },
      120);
  run.webSeconds = secondsSince(start);
  run.webWait = watch.stop();
  bench::require(loaded && web->document(), "web view", "its pages were not shown");
  const double height = web->document()->size().height;
  bench::require(height >= kPages * kWebPageHeight, "web view",
                 "its pages are " + std::to_string(height) + " points high, not all forty");
  bench::require(web->document()->textContent().find_first_not_of(" \n") == std::string::npos,
                 "web view", "a notice shows among its pages: " + web->document()->textContent());
  for (const double y : {0.0, height / 2, height - 504}) {
    web->scrollView()->setContentOffset({0, y});
    bench::require(showsNoise(*platform::render::snapshot(*web, 2)), "web view",
                   "no page shows at " + std::to_string(y));
  }
  web->removeFromSuperview();
  loop.runFor(0.5);
}

// The yardstick: opened and drawn in one go on one thread; each page's
// picture looked at once the time is taken.
void openAndDrawInOneGo(const std::filesystem::path& file, Run& run) {
  const auto start = Clock::now();
  auto pdf = platform::device::PdfDocument::open(file);
  std::vector<std::shared_ptr<platform::ui::Image>> pictures;
  for (int i = 0; pdf && i < pdf->pageCount(); ++i) pictures.push_back(pdf->renderPage(i, 304, 2));
  run.yardstickSeconds = secondsSince(start);
  bench::require(pictures.size() == kPages, "yardstick",
                 std::to_string(pictures.size()) + " pages opened");
  for (size_t i = 0; i < pictures.size(); ++i)
    bench::require(pictures[i] && showsNoise(*pictures[i]), "yardstick",
                   "page " + std::to_string(i + 1) + " was not drawn");
}

// The min and median of one figure over the runs.
std::pair<double, double> minAndMedian(const std::vector<Run>& runs,
                                       const std::function<double(const Run&)>& of) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(of(run));
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2]};
}

// Prints one viewer's figures beside the yardstick's: whether its goals were
// met in the median run.
bool verdict(const char* viewer, const std::vector<Run>& runs, double Run::*seconds,
             double Run::*wait) {
  const auto [leastSeconds, medianSeconds] =
      minAndMedian(runs, [&](const Run& r) { return r.*seconds; });
  const auto [leastRatio, ratio] =
      minAndMedian(runs, [&](const Run& r) { return r.*seconds / r.yardstickSeconds; });
  const auto [leastWait, medianWait] = minAndMedian(runs, [&](const Run& r) { return r.*wait; });
  const bool waitMet = medianWait <= kWaitGoalSeconds;
  const bool shownMet = ratio <= kShownGoal;
  std::printf(
      "%s: longest main-loop wait min %.3f s, median %.3f s; goal at most %.1f s: %s\n"
      "%s: every page shown in min %.2f s, median %.2f s; min %.2f, median %.2f times the "
      "yardstick; goal at most %.0f times: %s\n",
      viewer, leastWait, medianWait, kWaitGoalSeconds, waitMet ? "met" : "missed", viewer,
      leastSeconds, medianSeconds, leastRatio, ratio, kShownGoal, shownMet ? "met" : "missed");
  return waitMet && shownMet;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 3);
  const auto file = std::filesystem::temp_directory_path() / "pdf_open_bench.pdf";
  platform::RunLoop::main().reset(std::make_shared<platform::SystemClock>());
  writeHeavyPdf(file);
  const double megabytes = std::filesystem::file_size(file) / 1048576.0;
  platform::device::installPdfPagesInWebViews();
  bench::ShownStack screen;
  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) {
    Run run;
    openInPreview(screen, file, run);
    openInWebView(screen, file, run);
    openAndDrawInOneGo(file, run);
    all.push_back(run);
    std::printf(
        "run %d, a %.1f MB PDF of %d pages: the preview every page in %.2f s, longest main-loop "
        "wait %.3f s; the web view %.2f s, %.3f s; opened and drawn in one go on one thread "
        "(the yardstick) %.2f s\n",
        i + 1, megabytes, kPages, run.previewSeconds, run.previewWait, run.webSeconds, run.webWait,
        run.yardstickSeconds);
    std::fflush(stdout);
  }
  std::filesystem::remove(file);
  const auto [leastYardstick, yardstick] =
      minAndMedian(all, [](const Run& r) { return r.yardstickSeconds; });
  std::printf("over %d runs: the yardstick min %.2f s, median %.2f s\n", runs, leastYardstick,
              yardstick);
  const bool previewMet = verdict("preview", all, &Run::previewSeconds, &Run::previewWait);
  const bool webMet = verdict("web view", all, &Run::webSeconds, &Run::webWait);
  if (previewMet && webMet) {
    std::printf(
        "goal met: every wait within %.1f s, every page shown within %.0f times the "
        "yardstick\n",
        kWaitGoalSeconds, kShownGoal);
    return 0;
  }
  std::printf("goal missed by the %s\n",
              previewMet ? "web view" : (webMet ? "preview" : "preview and the web view"));
  return 1;
}
