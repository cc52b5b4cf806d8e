#include "platform/device/pdf_page_drawer.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/device/pdf_page_protocol.h"
#include "platform/foundation/background.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/plugin.h"

extern char** environ;

namespace platform::device {

namespace {

// A descriptor moved above the ones the program is given, so that handing
// one over never overwrites the other.
LocalFd movedUp(LocalFd fd) {
  if (!fd.valid()) return fd;
  return LocalFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 10));
}

// The processor time a process has taken so far, in seconds.
double workOf(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return 0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// The memory a process holds of its own, from its /proc statm (resident
// pages less those shared with files and other processes: the page's
// picture is such memory, and does not count); none when it cannot be read.
std::optional<uint64_t> privateBytesOf(int statm) {
  char text[128];
  ssize_t n;
  do {
    n = ::pread(statm, text, sizeof text - 1, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  unsigned long long size = 0, resident = 0, shared = 0;
  if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3) return std::nullopt;
  static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return resident > shared ? (resident - shared) * page : 0;
}

std::filesystem::path procFigures(pid_t pid) {
  return "/proc/" + std::to_string(pid) + "/statm";
}

std::atomic<PdfPageDrawer::FiguresPlace> figuresPlace{procFigures};

// How a process ended, in a few words for the log.
std::string endOf(int status) {
  if (status < 0) return "no process";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  return "unknown";
}

// The picture in the memory the page was drawn into, shown from there: the
// mapping goes with the last of the picture's surfaces.
ui::ImagePtr pictureOf(int memory, int width, int height, int stride, double scale) {
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (pixels == MAP_FAILED) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, stride);
  struct Mapping {
    void* at;
    size_t bytes;
  };
  static cairo_user_data_key_t key;
  auto* mapping = new Mapping{pixels, bytes};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &key, mapping, [](void* m) {
        auto* given = static_cast<Mapping*>(m);
        ::munmap(given->at, given->bytes);
        delete given;
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    ::munmap(pixels, bytes);
    delete mapping;
    return nullptr;
  }
  return std::make_shared<ui::Image>(
      std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy), scale, "");
}

}  // namespace

PdfPageDrawer::PdfPageDrawer(LocalFd document) : document_(movedUp(std::move(document))) {}

PdfPageDrawer::~PdfPageDrawer() {
  end();
}

void PdfPageDrawer::setMemoryFiguresPlace(FiguresPlace place) {
  figuresPlace = place ? place : procFigures;
}

DrawnPage::End PdfPageDrawer::start() {
  if (broken_ || !document_.valid()) return DrawnPage::End::kFailed;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
    return DrawnPage::End::kFailed;
  LocalFd mine(pair[0]);
  LocalFd theirs = movedUp(LocalFd(pair[1]));
  if (!theirs.valid()) return DrawnPage::End::kFailed;
  std::string program = (pluginFolder() / kPageProgram).string();
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, document_.get(), kPageDocumentFd);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), kPageSocketFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kPageSocketFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own signals as a program's are at start, and a process group of
  // its own: a terminal's Ctrl+C reaches the application, which ends this.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    log("document", "the page drawer " + program + " does not start: " + std::strerror(failed));
    broken_ = true;
    return DrawnPage::End::kFailed;
  }
  // The application's end of the socket is its own alone (close-on-exec):
  // once it is gone, however the application ends, the program sees the
  // socket's end and ends too.
  socket_ = std::move(mine);
  process_ = LocalFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  pid_ = pid;
  // Its memory, read at each check: a bound that cannot be read is no bound,
  // and the drawing does not begin.
  const std::filesystem::path figures = figuresPlace.load()(pid);
  LocalOpen opened = openLocalFile(figures, LocalAccess::kRead, 4096);
  if (!opened.opened()) {
    // What stands there refused was logged, with why, by the opener; a
    // file missing is said here.
    if (opened.missing)
      log("document", "the page drawer's memory cannot be read (" + figures.string() +
                          ": missing): no page is drawn without its bound");
    end();
    return DrawnPage::End::kUnmeasured;
  }
  statm_ = std::move(opened.fd);
  return DrawnPage::End::kDrawn;
}

int PdfPageDrawer::end() {
  const pid_t pid = pid_.exchange(-1);
  socket_ = LocalFd();
  statm_ = LocalFd();
  if (pid < 0) return -1;
  // Through the process's own descriptor where the system gives one: no
  // number that is not this process (-1 is every process one may signal)
  // can be reached by mistake.
  if (process_.valid())
    ::syscall(SYS_pidfd_send_signal, process_.get(), SIGKILL, nullptr, 0);
  else if (pid > 0)
    ::kill(pid, SIGKILL);
  process_ = LocalFd();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

DrawnPage PdfPageDrawer::draw(int index, int pixelWidth, int pixelHeight, double pixelsPerPoint,
                              double scale, const PageDrawBounds& bounds,
                              const std::function<bool()>& stop) {
  std::lock_guard lock(mutex_);
  DrawnPage drawn;
  auto unwanted = [&] { return processEnding() || (stop && stop()); };
  if (unwanted()) {
    drawn.end = DrawnPage::End::kStopped;
    return drawn;
  }
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth);
  if (pixelWidth <= 0 || pixelHeight <= 0 || stride <= 0) return drawn;
  LocalFd memory(::memfd_create("pdf-page", MFD_CLOEXEC));
  if (!memory.valid() || ::ftruncate(memory.get(), static_cast<off_t>(stride) * pixelHeight) != 0) {
    log("document", std::string("no memory for a page's picture: ") + std::strerror(errno));
    return drawn;
  }
  const PageRequest request{index, pixelWidth, pixelHeight, stride, pixelsPerPoint};
  // A process ended from outside while it waited is started again once for
  // the page. Its end shows as the request failing to go (its end of the
  // socket is gone), or, when that end closed only after the request went,
  // as a reset: the request was never read, so the page was never begun.
  // An end after the request was read (the process took the page) cuts the
  // page off.
  for (int attempt = 0;; ++attempt) {
    if (pid_ < 0) {
      drawn.end = start();
      if (drawn.end != DrawnPage::End::kDrawn) return drawn;
    }
    if (sendPageRequest(socket_.get(), request, memory.get())) {
      if (std::optional<DrawnPage> answered =
              answerTo(request, memory.get(), scale, bounds, unwanted))
        return *answered;
    }
    const int status = end();
    log("document", "the page drawer had ended (" + endOf(status) + ") before page " +
                        std::to_string(index + 1));
    if (attempt > 0) {
      drawn.end = DrawnPage::End::kCutOff;
      return drawn;
    }
  }
}

std::optional<DrawnPage> PdfPageDrawer::answerTo(const PageRequest& request, int memory,
                                                 double scale, const PageDrawBounds& bounds,
                                                 const std::function<bool()>& unwanted) {
  const int index = request.index;
  DrawnPage drawn;
  drawn.end = DrawnPage::End::kFailed;
  const pid_t pid = pid_;
  const double workBefore = workOf(pid);
  const auto began = std::chrono::steady_clock::now();
  const int waitMs = static_cast<int>(kCheckSeconds * 1000);
  for (;;) {
    pollfd ready{socket_.get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, waitMs);
    const std::optional<uint64_t> held = privateBytesOf(statm_.get());
    // A process that has ended has nothing left to read: how it ended is
    // read from the socket below.
    const bool gone = (ready.revents & (POLLHUP | POLLERR)) != 0;
    if (!held && !gone) {
      // No bound kept, whatever the page did meanwhile.
      end();
      log("document", "the drawing of page " + std::to_string(index + 1) +
                          " was ended: the page drawer's memory cannot be read");
      drawn.end = DrawnPage::End::kUnmeasured;
      return drawn;
    }
    if (held) drawn.peakBytes = std::max(drawn.peakBytes, *held);
    drawn.workSeconds = std::max(0.0, workOf(pid) - workBefore);
    if (polled > 0) {
      PageAnswer answer = PageAnswer::kBadRequest;
      ssize_t n;
      do {
        n = ::recv(socket_.get(), &answer, sizeof answer, 0);
      } while (n < 0 && errno == EINTR);
      // The process's end of the socket closed with the request unread in
      // it: it ended before it took the page.
      if (n < 0 && errno == ECONNRESET) return std::nullopt;
      if (n != static_cast<ssize_t>(sizeof answer)) {
        // Ended from outside, or broken down on the page: the file need not
        // be at fault, and the next page starts it again.
        const int status = end();
        log("document", "the page drawer ended (" + endOf(status) + ") while drawing page " +
                            std::to_string(index + 1));
        drawn.end = DrawnPage::End::kCutOff;
        return drawn;
      }
      if (answer == PageAnswer::kNoSuchPage) drawn.end = DrawnPage::End::kNoSuchPage;
      if (answer == PageAnswer::kFontUnreadable) {
        log("document", "page " + std::to_string(index + 1) + " has a font that cannot be read");
        drawn.end = DrawnPage::End::kFontUnreadable;
      }
      if (answer != PageAnswer::kDrawn) return drawn;
      drawn.image =
          pictureOf(memory, request.pixelWidth, request.pixelHeight, request.stride, scale);
      if (drawn.image) drawn.end = DrawnPage::End::kDrawn;
      return drawn;
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    DrawnPage::End stopped = DrawnPage::End::kDrawn;
    if (drawn.peakBytes > bounds.memoryBytes)
      stopped = DrawnPage::End::kMemoryBound;
    else if (drawn.workSeconds > bounds.workSeconds || took > bounds.wallSeconds)
      stopped = DrawnPage::End::kWorkBound;
    else if (unwanted())
      stopped = DrawnPage::End::kStopped;
    if (stopped != DrawnPage::End::kDrawn) {
      end();
      if (stopped == DrawnPage::End::kStopped)
        log("document", "the drawing of page " + std::to_string(index + 1) + " was stopped");
      drawn.end = stopped;
      return drawn;
    }
  }
}

}  // namespace platform::device
