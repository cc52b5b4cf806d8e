#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/local_fd.h"
#include "platform/ui/image.h"

namespace platform::device {

struct PageRequest;

// What drawing one page may take: the memory the drawing process holds
// besides the page's picture, and its processor time. A page past either is
// stopped there and not shown.
struct PageDrawBounds {
  uint64_t memoryBytes = uint64_t{128} << 20;
  double workSeconds = 2.0;
  // However slowly the machine lets it work, a page is given up after this
  // long.
  double wallSeconds = 30.0;
};

// How a page's drawing went, and what it took.
struct DrawnPage {
  enum class End {
    kDrawn,
    kNoSuchPage,
    kTooLarge,     // its picture would pass the pixel bound: not drawn at all
    kMemoryBound,  // stopped at the memory bound
    kWorkBound,    // stopped at the work bound (or the time given up)
    kStopped,      // no longer wanted, or the process ends
    kCutOff,       // the drawing process ended before the page was (ended from outside, or
                   // broke down): the next page starts a new one, and this one may be asked again
    kUnmeasured,   // the drawing process's memory could not be read: its bound cannot be kept,
                   // so the drawing was ended
    kFontUnreadable,  // a font the page's text is written in could not be read: its text
                      // would not show
    kFailed,          // the drawing process does not start, or no memory for the picture
  };
  End end = End::kFailed;
  ui::ImagePtr image;
  double workSeconds = 0;  // processor time the drawing took
  uint64_t peakBytes = 0;  // the most memory the drawing process held meanwhile
};

// Draws the pages of one PDF document in a process of its own (the program
// "agent-pdf-pages" beside the plug-ins), started at the first page and kept
// for the next, one page at a time. While a page draws, the process's
// memory and processor time are read every kCheckSeconds; past a bound it
// is ended at once, as it is when the caller no longer wants the page or
// the application's end begins, and the next page starts a new one. A
// memory that cannot be read ends the drawing too. Between pages the process
// sleeps until asked (it learns of the application's end from its socket's
// end, without waking). Any thread; pages of one document are drawn one
// after another.
class PdfPageDrawer {
 public:
  static constexpr double kCheckSeconds = 0.01;

  // Takes the document's descriptor over (a file of its own: nothing else
  // reads through it).
  explicit PdfPageDrawer(LocalFd document);
  ~PdfPageDrawer();
  PdfPageDrawer(const PdfPageDrawer&) = delete;
  PdfPageDrawer& operator=(const PdfPageDrawer&) = delete;

  // The page `index` drawn on white into a picture of pixelWidth x
  // pixelHeight pixels at `scale` pixels per point of the picture, its page
  // points scaled by pixelsPerPoint. `stop` (may be empty) is asked at each
  // check whether the page is still wanted.
  DrawnPage draw(int index, int pixelWidth, int pixelHeight, double pixelsPerPoint, double scale,
                 const PageDrawBounds& bounds, const std::function<bool()>& stop);

  // The drawing process while one runs (tests), else -1.
  pid_t process() const { return pid_; }

  // Where a drawing process's memory figures are read (its /proc statm); tests
  // point it elsewhere, and back with nullptr.
  using FiguresPlace = std::filesystem::path (*)(pid_t);
  static void setMemoryFiguresPlace(FiguresPlace place);

 private:
  // kDrawn once the process runs, else why not.
  DrawnPage::End start();
  // The process's wait status (-1 when none ran).
  int end();
  // The page asked of the running process by `request` (its picture in
  // `memory`), once the process answers or is ended at a bound or a stop;
  // none when the process ended without reading the request.
  std::optional<DrawnPage> answerTo(const PageRequest& request, int memory, double scale,
                                    const PageDrawBounds& bounds,
                                    const std::function<bool()>& unwanted);

  std::mutex mutex_;  // one page at a time: all below but pid_ is the drawing's own
  LocalFd document_;
  LocalFd socket_;
  LocalFd statm_;               // the process's memory figures
  LocalFd process_;             // the process itself (a pidfd): signals reach it alone
  std::atomic<pid_t> pid_{-1};  // also read by process() while a page draws
  bool broken_ = false;         // the program cannot be started: no page is tried again
};

}  // namespace platform::device
