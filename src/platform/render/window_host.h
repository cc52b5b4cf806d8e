#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/frame_buffer.h"
#include "platform/render/frame_cadence.h"
#include "platform/render/host_input.h"
#include "platform/ui/geometry.h"

namespace platform::render {

class DesktopWindow;

// A desktop window (SDL2, in the window plug-in loaded when it first opens) that shows the phone's
// screen: every visible window of the application, drawn by the renderer at `zoom` pixels per
// point, redrawn when the view tree changes (and a few times a second while a
// layer animation turns a spinner). Idle, it sleeps. Mouse presses, drags and the wheel become
// touches and scrolls, typed text and keys go to the focused field or
// the screen (see HostInput); focus and minimising the window drive the
// application's life cycle, and closing it or Ctrl+Q end the application
// (it is told, then the window closes and step() answers false), once the
// person has agreed where a screen holds typed work not sent yet
// (discard_question.h). Without a display (no DISPLAY or
// WAYLAND_DISPLAY, unless SDL_VIDEODRIVER names a driver) it does not open.
class WindowHost {
 public:
  struct Options {
    std::string title = "Agent";
    double zoom = 0;  // 0: the screen's scale setting, or less to fit the display
  };
  // Room the desktop's title bar and frame take above a window's picture.
  static constexpr int kFrameAllowance = 40;

  // The least a window may be made, in pixels: the screen at one pixel a
  // point, where it can still be read and clicked, or the window's first
  // size where that was less (a small display).
  static void minimumSize(ui::Size screen, int openedWidth, int openedHeight, int& width,
                          int& height);

  // The pixels per point at which a screen of `screen` points fits in a
  // display's usable area of usableWidth x usableHeight pixels (its frame
  // included): `preferred`, or less where that would not fit.
  static double fittingZoom(ui::Size screen, double preferred, int usableWidth, int usableHeight);

  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  static bool displayAvailable();
  // False when there is no display or the window could not be made.
  bool open(const Options& options);
  bool isOpen() const;
  // Waits up to waitSeconds for the window's events, but no longer than until
  // the next task of the main run loop falls due, a task is posted from any
  // thread, or (while a layer animation moves) the next frame; handles the
  // events, runs what is due and redraws when needed. False once the window
  // was closed.
  bool step(double waitSeconds);
  // A step's wait when only an event, a task or a frame should end it.
  static constexpr double kWaitForEvents = 3600;
  // Steps until the window closes.
  void run();
  // Draws the screen now; the number of frames drawn so far.
  void redraw();
  uint64_t framesDrawn() const { return frames_; }
  // What the pointer shows now (see HostInput::pointerShapeAt).
  PointerShape pointerShape() const { return pointer_; }
  // The window's size in pixels and the picture's pixels per point: the
  // picture fills the window as far as the screen's aspect lets it, in the
  // middle of it both ways (over black), and follows when the window is
  // resized or maximised; the window is never made smaller than
  // minimumSize().
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  double zoom() const { return zoom_; }
  void close();
  // Calls `ended` (once, from another thread) when the person asks the
  // window to end while the main thread is busy and reads no events
  // (Ctrl+Q, its close), or when the window is destroyed from outside; null
  // stops it (so does close()). See DesktopWindow::watchForEnd.
  void watchForEnd(std::function<void()> ended);

 private:
  void quit();
  // Ctrl+Q or the window's close: quits, after asking when typed work not
  // sent yet would be lost (on 确定; 取消 keeps the application).
  void askToQuit();
  void resized(int width, int height);
  int waitMillisecondsFor(double waitSeconds) const;
  // A window pixel as a point of the screen.
  ui::Point pointAt(double x, double y) const;

  std::unique_ptr<DesktopWindow> window_;
  HostInput input_;
  FrameBuffer frame_;  // kept from frame to frame
  double zoom_ = 1;
  PointerShape pointer_ = PointerShape::Arrow;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  uint64_t drawnAt_ = ~uint64_t{0};
  double lastDraw_ = 0;   // the last frame's start
  FrameCadence cadence_;  // of the frames while a view fades, slides or moves
  uint64_t frames_ = 0;
  bool quitAgreed_ = false;  // the person agreed to end while typed work was unsent
};

// Runs the application's main loop: in a window when there is a display,
// headless (the run loop alone, until it is told to quit) otherwise.
void runMainLoop(const WindowHost::Options& options);

}  // namespace platform::render
