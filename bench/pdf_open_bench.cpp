// A PDF of some 6 MB (forty pages, each a picture of noise no compression
// shrinks under thousands of strokes) opened in the document preview and in the library's viewer (a
// web view), on a shown screen: the longest the main run loop kept a task
// waiting from the open until every page shows. Beside it, the yardstick:
// the same document opened and its pages drawn in one go on one thread,
// what the main thread carried before. Not a timed test: run it on a quiet
// machine, from a release build.
#include <cairo-pdf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/device/document_preview_controller.h"
#include "platform/device/pdf_document.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web/web_view.h"
#include "proof.h"
#include "shown_stack.h"
#include "support/noise_pdf.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 40;

// Pictures under thousands of strokes: about 5 MB, each page slow to draw.
void writeHeavyPdf(const std::filesystem::path& file) {
  testsupport::writeNoisePdf(file, kPages, 170, 3500);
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

}  // namespace

int main() {
  using platform::device::DocumentPreviewController;
  using platform::device::PdfDocument;
  const auto file = std::filesystem::temp_directory_path() / "pdf_open_bench.pdf";
  platform::RunLoop::main().reset(std::make_shared<platform::SystemClock>());
  writeHeavyPdf(file);
  const double megabytes = std::filesystem::file_size(file) / 1048576.0;
  bench::ShownStack screen;
  auto& loop = platform::RunLoop::main();

  {  // The preview: opened and drawn in the background.
    auto top = screen.stack->topViewController();
    WaitWatch watch;
    const auto start = Clock::now();
    auto preview = DocumentPreviewController::present(file, "", top, false);
    const bool shown = loop.runUntil(
        [&] {
          screen.drawFrame();
          if (!preview->isOpening() && !preview->isDrawing()) {
            // Down to the last page, as a reader scrolls.
            auto pages = preview->pagesView();
            if (!pages || preview->renderedPageCount() == kPages) return true;
            const double y = pages->contentOffset().y + pages->bounds().height();
            pages->setContentOffset({0, std::min(y, pages->maximumContentOffset().y)});
          }
          return false;
        },
        120);
    const double seconds = secondsSince(start);
    const double longest = watch.stop();
    bench::require(
        shown && preview->pageCount() == kPages && preview->renderedPageCount() == kPages,
        "preview", "its pages were not drawn");
    std::printf("preview of a %.1f MB PDF: every page in %.2f s, longest main-loop wait %.3f s\n",
                megabytes, seconds, longest);
    top->dismissViewController(false);
    loop.runFor(0.5);
  }
  {  // The library's viewer: a web view reading, opening and drawing in the background.
    platform::device::installPdfPagesInWebViews();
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
    const double seconds = secondsSince(start);
    const double longest = watch.stop();
    bench::require(loaded && web->document() && web->document()->size().height > kPages * 400,
                   "web view", "its pages were not shown");
    std::printf("web view of the same PDF: every page in %.2f s, longest main-loop wait %.3f s\n",
                seconds, longest);
  }
  {  // The yardstick: opened and drawn in one go on one thread.
    const auto start = Clock::now();
    auto pdf = PdfDocument::open(file);
    int drawn = 0;
    for (int i = 0; pdf && i < pdf->pageCount(); ++i)
      drawn += pdf->renderPage(i, 304, 2) != nullptr;
    bench::require(drawn == kPages, "yardstick", "its pages were not drawn");
    std::printf("the same opened and drawn in one go on one thread: %.2f s\n", secondsSince(start));
  }
  std::filesystem::remove(file);
  return 0;
}
