// A process for the leak check to judge: it fills the caches the libraries
// keep for the life of the process as the application does (Fontconfig,
// Pango and GLib's types through a text measurement, GStreamer's registry),
// and with "plant" it leaks one block of GLib's g_malloc, as a forgotten
// g_free would.
#include <glib.h>
#include <gst/gst.h>

#include <cstring>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace {

// 4321 bytes: a size the report names.
__attribute__((noinline)) void plantLeak() {
  void* block = g_malloc(4321);
  std::memset(block, 1, 4321);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ui::measureText("客户管理 leak probe", platform::ui::Font::systemFont(13), 200);
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) g_clear_error(&error);
  if (argc > 1 && std::strcmp(argv[1], "plant") == 0) plantLeak();
  return 0;
}
