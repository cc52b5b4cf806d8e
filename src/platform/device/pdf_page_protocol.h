#pragma once

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::device {

// How the application and its page-drawing program ("agent-pdf-pages", in
// the plug-in folder) speak. The program gets the document on descriptor
// kPageDocumentFd and a socket (SOCK_SEQPACKET) on kPageSocketFd. Each
// request is one message, a PageRequest with the picture's memory (a memfd
// of stride x pixelHeight bytes) passed along it; the program draws the
// page on white into that memory (Cairo's ARGB32) and answers with one
// PageAnswer. It ends when the socket's other end closes: when the
// application closes it, or is gone, even while a page is being drawn.
inline constexpr int kPageDocumentFd = 3;
inline constexpr int kPageSocketFd = 4;
inline constexpr const char* kPageProgram = "agent-pdf-pages";

struct PageRequest {
  int32_t index = 0;
  int32_t pixelWidth = 0;
  int32_t pixelHeight = 0;
  int32_t stride = 0;
  double pixelsPerPoint = 1;  // the page's points to the picture's pixels
};

enum class PageAnswer : int32_t {
  kDrawn = 0,
  kNoSuchPage = 1,      // no page of that number, or one without a size
  kNotOpened = 2,       // the document does not open
  kBadRequest = 3,      // no picture memory, or one of the wrong size
  kFontUnreadable = 4,  // drawn, but a font of its text could not be read: the text is missing
};

// Sends a request with its picture's memory; whether it went whole.
inline bool sendPageRequest(int socket, const PageRequest& request, int memory) {
  iovec part{const_cast<PageRequest*>(&request), sizeof request};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &memory, sizeof memory);
  ssize_t n;
  do {
    n = ::sendmsg(socket, &message, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof request);
}

}  // namespace platform::device
