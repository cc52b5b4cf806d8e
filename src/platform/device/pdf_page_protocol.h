#pragma once

#include <cstdint>

namespace platform::device {

// How the application and its page-drawing program ("agent-pdf-pages", in
// the plug-in folder) speak. The program gets the document on descriptor
// kPageDocumentFd and a socket (SOCK_SEQPACKET) on kPageSocketFd. Each
// request is one message, a PageRequest with the picture's memory (a memfd
// of stride x pixelHeight bytes) passed along it; the program draws the
// page on white into that memory (Cairo's ARGB32) and answers with one
// PageAnswer. It ends when the socket closes, or when the application that
// started it is gone.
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
  kNoSuchPage = 1,  // no page of that number, or one without a size
  kNotOpened = 2,   // the document does not open
  kBadRequest = 3,  // no picture memory, or one of the wrong size
};

}  // namespace platform::device
