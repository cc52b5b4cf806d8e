// A window showing a navigation stack, as the application shows a tab, and
// the frame buffer it is drawn into, kept from frame to frame as a display
// keeps its own; the process's resident memory.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/frame_buffer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace bench {

struct ShownStack {
  ShownStack();
  ~ShownStack();
  ShownStack(const ShownStack&) = delete;
  ShownStack& operator=(const ShownStack&) = delete;

  // Lays out and draws the window into the frame buffer.
  void drawFrame();
  // Lays out and draws the whole screen as the desktop window does, into its
  // kept frame buffer.
  void windowFrame();
  // Lays out and draws the window into a new picture, as a snapshot does.
  void snapshotFrame();

  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::NavigationController> stack;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  platform::render::FrameBuffer windowBuffer;
};

// Whether a shown label under view (view included) holds exactly text.
bool showsText(const platform::ui::View& view, const std::string& text);

// The process's resident set now, in bytes.
size_t residentBytes();

// Runs the benchmarks of the command line with the application's data in a
// folder of their own, named after `name`, dropped at the end.
int runInDataFolder(const char* name, int argc, char** argv);

}  // namespace bench
