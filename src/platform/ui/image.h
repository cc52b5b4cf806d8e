#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

class GraphicsContext;

// A bitmap picture with a scale (pixels per point) and, when made stretchable,
// cap insets: the caps keep their size and the middle stretches. Images are
// immutable and shared; a missing picture is no value (nullptr), as on the
// platform.
class Image {
 public:
  // A picture of the application's resources, looked up in
  // <resources>/images and then <resources>. A name without an extension
  // gets ".png". On a screen of scale 2 or more, "name@2x.png" (and "@3x" on
  // scale 3) is preferred to "name.png" and counts as that scale; a name that
  // already says "@2x" is taken as it is, at scale 2.
  static std::shared_ptr<Image> named(const std::string& name);
  static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 1.0);
  static std::shared_ptr<Image> fromPngData(std::string_view bytes, double scale = 1.0);
  // The pixels a PNG's header announces (width times height), read before
  // any of it is decoded; 0 when the bytes do not begin like a PNG.
  static size_t pngPixels(std::string_view bytes);
  // Whether the bytes begin like a PNG wider or taller than a picture may
  // be (kMaxPictureSide): one refused before it is decoded.
  static bool pngTooLarge(std::string_view bytes);
  static constexpr uint32_t kMaxPictureSide = 4096;
  // A new transparent bitmap of `size` points at `scale` pixels per point,
  // drawn by draw (the drawing context is in points).
  static std::shared_ptr<Image> draw(Size size, double scale,
                                     const std::function<void(GraphicsContext&)>& draw);

  Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
  double scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // The resource name or file it came from ("" for drawn images).
  const std::string& name() const { return name_; }

  // The same picture with caps: leftCap points on the left (and as many on
  // the right less one), topCap on top (and at the bottom less one), so that
  // the one point in between stretches. 0 leaves that direction unstretched.
  std::shared_ptr<Image> stretchable(int leftCapWidth, int topCapHeight) const;
  // The same picture with explicit cap insets.
  std::shared_ptr<Image> resizable(const EdgeInsets& caps) const;
  bool isStretchable() const { return stretchable_; }
  const EdgeInsets& capInsets() const { return caps_; }
  int leftCapWidth() const { return leftCap_; }
  int topCapHeight() const { return topCap_; }

  // One pixel (in pixel coordinates), unpremultiplied.
  Color pixelAt(int x, int y) const;
  std::vector<uint8_t> pngData() const;
  bool writePng(const std::filesystem::path& path) const;

  // The Cairo surface (ARGB32), for drawing. A resource picture is decoded
  // here, the first time it is asked for (by any of its copies); one that
  // does not decode is transparent.
  cairo_surface_t* surface() const;

  Image(std::shared_ptr<cairo_surface_t> surface, double scale, std::string name);

 private:
  struct Pixels;
  // A picture of `width` x `height` pixels decoded from the PNG bytes when
  // first drawn.
  static std::shared_ptr<Image> deferred(std::string png, int width, int height, double scale);
  Image() = default;

  std::shared_ptr<Pixels> pixels_;
  double scale_ = 1;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  std::string name_;
  bool stretchable_ = false;
  EdgeInsets caps_;
  int leftCap_ = 0;
  int topCap_ = 0;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace platform::ui
