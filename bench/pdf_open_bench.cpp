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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 40;

void writeHeavyPdf(const std::filesystem::path& file) {
  constexpr int kSide = 170;
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  uint32_t seed = 2024;
  for (int page = 1; page <= kPages; ++page) {
    cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    unsigned char* pixels = cairo_image_surface_get_data(noise);
    const int stride = cairo_image_surface_get_stride(noise);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        seed = seed * 1664525u + 1013904223u;
        *reinterpret_cast<uint32_t*>(pixels + y * stride + x * 4) = seed >> 8;
      }
    cairo_surface_mark_dirty(noise);
    cairo_save(cr);
    cairo_scale(cr, 595.0 / kSide, 595.0 / kSide);
    cairo_set_source_surface(cr, noise, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(noise);
    // Strokes a page's drawing must follow one by one.
    cairo_set_line_width(cr, 0.3);
    for (int i = 0; i < 3500; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double x = seed % 595, y = (seed >> 10) % 842;
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 30, y - 20, x - 25, y + 40, x + 10, y + 15);
    }
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.6, 0.5);
    cairo_stroke(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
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
