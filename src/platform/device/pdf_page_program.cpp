// The page-drawing program: draws pages of one PDF document with Poppler,
// one at a time as the application asks (pdf_page_protocol.h). It runs in a
// process of its own so that a page whose drawing would take any memory or
// any time can be stopped at its bound (the application watches this
// process and ends it there) without the application paying for it.
#include <cairo.h>
#include <poll.h>
#include <poppler.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/device/pdf_page_protocol.h"

using platform::device::kPageDocumentFd;
using platform::device::kPageSocketFd;
using platform::device::PageAnswer;
using platform::device::PageRequest;

namespace {

// Whether Poppler said, while the page was drawn, that a font would not load
// (an embedded font of damaged bytes): the text in it is left out of the
// picture, so the page would show without its words.
std::atomic<bool> fontFailed{false};

bool saysAFontFailed(std::string_view message) {
  auto has = [&](std::string_view part) { return message.find(part) != std::string_view::npos; };
  // "failed to load truetype font", "could not create type1 face", "Couldn't
  // create a font for ...": a warning that a font "may be invalid" alone is not.
  const bool font = has("font") || has("Font") || has("face");
  return font && (has("failed") || has("could not") || has("Couldn't") || has("couldn't"));
}

void pdfMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  if (message && saysAFontFailed(message)) fontFailed = true;
}

// One request and the picture memory passed with it (-1 when none came);
// false once the socket has closed.
bool receive(PageRequest& request, int& memory) {
  memory = -1;
  iovec part{&request, sizeof request};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(kPageSocketFd, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
      std::memcpy(&memory, CMSG_DATA(c), sizeof memory);
  if (n != static_cast<ssize_t>(sizeof request)) {
    request.pixelWidth = 0;  // a short message asks for nothing drawable
  }
  return true;
}

void answer(PageAnswer what) {
  ssize_t n;
  do {
    n = ::send(kPageSocketFd, &what, sizeof what, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
}

PageAnswer draw(PopplerDocument* document, const PageRequest& request, int memory) {
  if (!document) return PageAnswer::kNotOpened;
  if (memory < 0 || request.pixelWidth <= 0 || request.pixelHeight <= 0 ||
      request.stride < request.pixelWidth * 4 ||
      request.stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, request.pixelWidth))
    return PageAnswer::kBadRequest;
  if (request.index < 0 || request.index >= poppler_document_get_n_pages(document))
    return PageAnswer::kNoSuchPage;
  const size_t bytes = static_cast<size_t>(request.stride) * request.pixelHeight;
  off_t size = ::lseek(memory, 0, SEEK_END);
  if (size < 0 || static_cast<size_t>(size) < bytes) return PageAnswer::kBadRequest;
  void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (pixels == MAP_FAILED) return PageAnswer::kBadRequest;
  PopplerPage* page = poppler_document_get_page(document, request.index);
  PageAnswer drawn = PageAnswer::kNoSuchPage;
  if (page) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, request.pixelWidth,
        request.pixelHeight, request.stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, request.pixelsPerPoint, request.pixelsPerPoint);
    fontFailed = false;
    poppler_page_render(page, cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    g_object_unref(page);
    drawn = fontFailed ? PageAnswer::kFontUnreadable : PageAnswer::kDrawn;
  }
  ::munmap(pixels, bytes);
  return drawn;
}

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AGENT_PAGES_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AGENT_PAGES_SANITIZED 1
#endif
#ifdef AGENT_PAGES_SANITIZED
// In a sanitized build, memory freed is held back only a little: the
// application bounds what this process holds, and the sanitizer's usual
// hold of 256 MB would count against every page.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=4";
}
#endif

int main() {
  // Once the application's end of the socket is gone (it closed it, or the
  // application is gone however it ended), so is this, even while a page is
  // being drawn. The thread sleeps until then: a hang-up is always reported,
  // whatever is asked for, and asking for nothing else reads no request.
  std::thread([] {
    pollfd hangUp{kPageSocketFd, 0, 0};
    while (::poll(&hangUp, 1, -1) < 0 && errno == EINTR) {
    }
    _exit(1);
  }).detach();
  g_log_set_handler("Poppler", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK), pdfMessage, nullptr);

  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_fd(kPageDocumentFd, nullptr, &error);
  if (error) g_error_free(error);
  PageRequest request;
  int memory = -1;
  while (receive(request, memory)) {
    const PageAnswer drawn = draw(document, request, memory);
    if (memory >= 0) ::close(memory);
    answer(drawn);
  }
  // Without the usual end of a program: nothing is left to write, and
  // Poppler's and the font library's caches need no freeing.
  _exit(0);
}
