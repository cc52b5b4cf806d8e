#pragma once

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

// The pixels a display keeps from frame to frame: each frame draws the whole
// screen into the same buffer, which is made again only when the size or
// scale changes. Drawing into a new picture per frame costs the allocation
// and first touch of every pixel on top of the drawing. Each frame tells the
// rows that differ from the frame before (a fingerprint of each row is kept),
// so that only those need to reach the display.
class FrameBuffer {
 public:
  FrameBuffer() = default;
  ~FrameBuffer();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  // Lays out and draws every visible window of the application, lowest
  // level first, over black, at scale pixels per point (0: the screen's
  // scale), as snapshotScreen does. False when no buffer could be had.
  bool drawScreen(double scale = 0);

  // The last frame's pixels (ARGB32, premultiplied, rows stride bytes
  // apart); null before the first frame.
  const unsigned char* pixels() const;
  int stride() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // The rows of the last frame that differ from the frame before it: from
  // damagedTop(), damagedRows() of them (none when the two are the same).
  // The first frame, one after a change of size or scale, and one after
  // invalidate() count as wholly changed.
  int damagedTop() const { return damagedTop_; }
  int damagedRows() const { return damagedRows_; }
  void invalidate() { rowPrints_.clear(); }

 private:
  void findDamage();

  cairo_surface_t* surface_ = nullptr;
  double scale_ = 0;
  std::vector<uint64_t> rowPrints_;  // of the last frame, a row each; empty: none
  int damagedTop_ = 0;
  int damagedRows_ = 0;
};

}  // namespace platform::render
