/*
 * Converts a UTF-8 title to an X text property and stores it on the window, trying a second
 * encoding when the first fails; without X11 support the function does nothing.
 */
#include "platform/render/window_title_x11.h"

#include <SDL_syswm.h>

#if defined(AGENT_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform::render {

#if defined(AGENT_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)

void setOlderX11Title(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo() reads this version to know the structure's layout, so it is filled in
  // first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(title.c_str())};
  XTextProperty property{};
  // Latin-1 text as STRING, other text as compound text; UTF-8 when a
  // character has no place in compound text.
  int status = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property);
  // A positive status counts characters that could not be converted; a property may be allocated
  // even then, so it is freed before the second try.
  if (status != Success) {
    if (property.value) XFree(property.value);
    property = {};
    status = Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &property);
  }
  if (status != Success) {
    if (property.value) XFree(property.value);
    return;
  }
  XSetTextProperty(display, info.info.x11.window, &property, XA_WM_NAME);
  XFree(property.value);
  XFlush(display);
}

#else

void setOlderX11Title(SDL_Window*, const std::string&) {}

#endif

}  // namespace platform::render
