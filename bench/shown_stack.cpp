/*
 * Holds one window, laid out on construction, and offers three ways to draw it for timing: into a
 * cairo surface made once and reused, through the kept window buffer, or as a fresh snapshot.
 * Beside it stand a search of the view tree for a label's text, a reading of resident memory, and
 * the runner that gives a benchmark program its own data folder.
 */
#include "shown_stack.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/heap_policy.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace bench {

ShownStack::ShownStack()
    : window(std::make_shared<platform::ui::Window>()),
      stack(std::make_shared<platform::ui::NavigationController>(
          std::make_shared<platform::ui::ViewController>())) {
  window->setRootViewController(stack);
  window->makeKeyAndVisible();
  // Laid out before the frame is read, since the surface takes its pixel size from it: the frame's
  // points times the screen's scale.
  platform::ui::Application::shared().layoutIfNeeded();
  const double scale = platform::ui::Screen::main().scale();
  const auto frame = window->frame();
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(frame.width() * scale),
                                       static_cast<int>(frame.height() * scale));
  cr = cairo_create(surface);
  // Drawing code works in points from here on; cairo maps them to the surface's pixels.
  cairo_scale(cr, scale, scale);
}

ShownStack::~ShownStack() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void ShownStack::drawFrame() {
  platform::ui::Application::shared().layoutIfNeeded();
  platform::ui::GraphicsContext context(cr);
  platform::render::drawTree(context, *window);
  // Flushed so that any drawing cairo still holds back falls within the frame being timed.
  cairo_surface_flush(surface);
}

void ShownStack::windowFrame() {
  benchmark::DoNotOptimize(windowBuffer.drawScreen());
}

void ShownStack::snapshotFrame() {
  platform::ui::Application::shared().layoutIfNeeded();
  benchmark::DoNotOptimize(platform::render::snapshot(*window));
}

bool showsText(const platform::ui::View& view, const std::string& text) {
  // A hidden view ends the search for its whole subtree, so a matching label beneath it does not
  // count.
  if (view.isHidden()) return false;
  if (auto* label = dynamic_cast<const platform::ui::Label*>(&view); label && label->text() == text)
    return true;
  for (const auto& sub : view.subviews())
    if (showsText(*sub, text)) return true;
  return false;
}

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  // The second field is the resident set, counted in pages: 2,560 pages of 4,096 bytes give
  // 10,485,760. An unreadable file gives 0.
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

int runInDataFolder(const char* name, int argc, char** argv) {
  // The heap as the application keeps it.
  platform::keepFreedHeapMemory();
  // The process id keeps two runs of one program at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() /
             (std::string(name) + "_" + std::to_string(static_cast<long>(::getpid())));
  platform::AppPaths::shared().setDataDir(dir);
  platform::AppPaths::shared().ensureFolders();
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken its own flags out of argv, so whatever remains is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // With an error code passed, a failed removal does not throw and the run still returns 0.
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace bench
