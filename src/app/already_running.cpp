#include "app/already_running.h"

#include <unistd.h>

#include <iostream>

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/window_host.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/window.h"

std::shared_ptr<platform::ui::Window> makeAlreadyRunningWindow(const char* text) {
  namespace ui = platform::ui;
  auto window = std::make_shared<ui::Window>();
  window->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect all = window->bounds();
  auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, all.size.width - 40, all.size.height});
  label->setText(text);
  label->setFont(ui::Font::systemFont(17));
  label->setTextColor(ui::Color::blackColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  window->addSubview(label);
  return window;
}

namespace {

// With a display, says `text` in a window of its own for a moment; then the
// status. Started from a terminal, the line on standard error says it where
// the person looks, at once: no window, and no font, is started for it.
int showRefusal(const AppOptions& options, const char* text, int status) {
  if (options.headless || !platform::render::WindowHost::displayAvailable()) return status;
  if (::isatty(STDERR_FILENO) == 1) return status;
  // The fonts' configuration is read on the font library's own thread while
  // the window's library loads and reaches the display, not after it.
  platform::ui::prepareText();
  auto& loop = platform::RunLoop::main();
  loop.reset(std::make_shared<platform::SystemClock>());
  platform::render::WindowHost host;
  if (!host.open({.title = "苇澜人寿"})) return status;
  auto window = makeAlreadyRunningWindow(text);
  window->makeKeyAndVisible();
  bool over = false;
  loop.postAfter(kAlreadyRunningShownSeconds, [&over] { over = true; });
  // Closed by the person, or the moment over.
  while (!over && host.step(platform::render::WindowHost::kWaitForEvents)) {
  }
  host.close();
  window->setHidden(true);
  return status;
}

}  // namespace

int reportAlreadyRunning(const AppOptions& options, const std::filesystem::path& dataDir) {
  std::cerr << "agentapp: already running on the data folder " << dataDir.string()
            << " (another copy holds it); this copy ends" << std::endl;
  return showRefusal(options, kAlreadyRunningText, kAlreadyRunningStatus);
}

int reportFolderNotLocked(const AppOptions& options, const std::filesystem::path& dataDir,
                          const std::string& why) {
  platform::log("application", "the data folder cannot be locked: " + why);
  std::cerr << "agentapp: the data folder " << dataDir.string() << " cannot be locked (" << why
            << "); this copy ends" << std::endl;
  return showRefusal(options, kFolderNotLockedText, kFolderNotLockedStatus);
}
