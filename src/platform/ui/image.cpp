/*
 * Turns PNG bytes, files and drawing callbacks into shared pictures backed by Cairo ARGB32
 * surfaces, and writes them back out as PNG. Bytes and files are decoded at once, while resource
 * pictures keep their PNG bytes and the size from the header until surface() is first called.
 * Copies of a picture share one pixel store, so that decoding happens once for all of them, and
 * caps and scale belong to each copy. The header is checked before decoding, which keeps oversized
 * pictures from taking memory.
 */
#include "platform/ui/image.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

// Takes ownership of s. Cairo reports a failed creation through a surface in an error state rather
// than a null pointer, so the status is tested here and callers need only test for null. The error
// surface is still released.
std::shared_ptr<cairo_surface_t> wrap(cairo_surface_t* s) {
  if (!s) return nullptr;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

// Decoded PNG files come in several formats; drawing wants ARGB32.
std::shared_ptr<cairo_surface_t> toArgb(std::shared_ptr<cairo_surface_t> s) {
  if (!s || cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_ARGB32) return s;
  const int w = cairo_image_surface_get_width(s.get());
  const int h = cairo_image_surface_get_height(s.get());
  if (cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_RGB24) {
    // The same pixels made opaque where they are, not copied: a large
    // picture takes its size once.
    cairo_surface_flush(s.get());
    // Without a data pointer the loop is skipped and argb stays null, which leads to the copying
    // path below.
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; data && y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      // RGB24 leaves the top byte undefined, while ARGB32 reads it as alpha. With alpha 255
      // premultiplied and plain colours are equal, so the rest stays untouched: 0x00204060 becomes
      // 0xff204060.
      for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
    cairo_surface_mark_dirty(s.get());
    cairo_surface_t* argb =
        data ? cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, stride)
             : nullptr;
    if (argb && cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS)
      // The view keeps the pixels' owner alive.
      return std::shared_ptr<cairo_surface_t>(
          argb, [owner = s](cairo_surface_t* surface) { cairo_surface_destroy(surface); });
    // The view could not be made; its error surface is released and the pixels are copied instead.
    if (argb) cairo_surface_destroy(argb);
  }
  // Other formats are converted by painting them onto a new surface, which Cairo creates fully
  // transparent, so the source's own alpha survives.
  auto out = wrap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (!out) return nullptr;
  cairo_t* cr = cairo_create(out.get());
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

struct ReadState {
  std::string_view bytes;
  size_t pos = 0;
};

// Cairo asks for exact lengths, so a short remainder is an error: this is how a truncated PNG
// fails. pos never passes the size, so the subtraction cannot wrap.
cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* st = static_cast<ReadState*>(closure);
  if (st->bytes.size() - st->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, st->bytes.data() + st->pos, length);
  st->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunkToFile(void* closure, const unsigned char* data, unsigned int length) {
  const int fd = *static_cast<const int*>(closure);
  // write() may take fewer bytes than offered, so the rest is offered again. An interrupted call
  // is repeated; a result of 0 counts as failure, as retrying it could loop forever.
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

// A picture wider or taller than this is refused like a broken one.
constexpr uint32_t kMaxPictureSide = Image::kMaxPictureSide;

// The width and height a PNG's header announces; no value when the bytes do
// not begin like a PNG.
std::optional<std::pair<uint32_t, uint32_t>> pngDimensions(std::string_view bytes) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // 4 each for width and height.
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
    return std::nullopt;
  // PNG numbers are big-endian: the bytes 00 00 01 40 give 320. Reading through unsigned char
  // keeps bytes above 127 from being sign-extended.
  auto word = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
  };
  return std::make_pair(word(16), word(20));
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The most a picture's file may weigh.
size_t maxPictureFileBytes() {
  return static_cast<size_t>(Settings::shared().number(setting::kMaxPictureBytes, 16 << 20));
}

}  // namespace

// The pixels of a picture and its copies: decoded already, or PNG bytes
// decoded on first use.
struct Image::Pixels {
  // Shared by every copy of the picture, so whichever copy is drawn first decodes for all.
  std::once_flag decoded;
  // Emptied once decoded; unused when the picture was made from a surface.
  std::string png;
  int width = 0;
  int height = 0;
  std::shared_ptr<cairo_surface_t> surface;
};

// The surface must not be null, as its size is read here. A scale of zero or less becomes 1, since
// size() divides by it.
Image::Image(std::shared_ptr<cairo_surface_t> surface, double scale, std::string name)
    : pixels_(std::make_shared<Pixels>()), scale_(scale > 0 ? scale : 1), name_(std::move(name)) {
  pixels_->surface = std::move(surface);
  pixelWidth_ = cairo_image_surface_get_width(pixels_->surface.get());
  pixelHeight_ = cairo_image_surface_get_height(pixels_->surface.get());
}

// The size comes from the caller, so size() and layout work before any pixel is decoded. surface()
// later holds the decoded picture to that size.
std::shared_ptr<Image> Image::deferred(std::string png, int width, int height, double scale) {
  std::shared_ptr<Image> image(new Image());
  image->pixels_ = std::make_shared<Pixels>();
  image->pixels_->png = std::move(png);
  image->pixels_->width = width;
  image->pixels_->height = height;
  image->scale_ = scale > 0 ? scale : 1;
  image->pixelWidth_ = width;
  image->pixelHeight_ = height;
  return image;
}

cairo_surface_t* Image::surface() const {
  Pixels& p = *pixels_;
  // Threads that arrive during the decoding wait here until it is finished, then see the same
  // surface.
  std::call_once(p.decoded, [&p] {
    if (p.surface) return;
    ReadState st{p.png};
    auto s = toArgb(wrap(cairo_image_surface_create_from_png_stream(readChunk, &st)));
    // A failed decoding or a different size is replaced by a transparent surface of the promised
    // size, so pixelWidth_ and pixelHeight_ in the copies stay true.
    const bool fits = s && cairo_image_surface_get_width(s.get()) == p.width &&
                      cairo_image_surface_get_height(s.get()) == p.height;
    p.surface = fits ? std::move(s)
                     : wrap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height));
    // Swapping with a temporary gives the buffer back; clear() could keep its capacity.
    std::string().swap(p.png);
  });
  return p.surface.get();
}

// Safe on any thread (pictures from the server are decoded off the main one).
std::shared_ptr<Image> Image::fromPngData(std::string_view bytes, double scale) {
  // A picture too large to decode is refused like a broken one, before a
  // byte of it is inflated.
  const auto dimensions = pngDimensions(bytes);
  if (!dimensions || dimensions->first > kMaxPictureSide || dimensions->second > kMaxPictureSide)
    return nullptr;
  ReadState st{bytes};
  auto s = toArgb(wrap(cairo_image_surface_create_from_png_stream(readChunk, &st)));
  if (!s) return nullptr;
  return std::make_shared<Image>(std::move(s), scale, "");
}

size_t Image::pngPixels(std::string_view bytes) {
  const auto dimensions = pngDimensions(bytes);
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits.
  return dimensions ? size_t{dimensions->first} * dimensions->second : 0;
}

bool Image::pngTooLarge(std::string_view bytes) {
  const auto dimensions = pngDimensions(bytes);
  return dimensions &&
         (dimensions->first > kMaxPictureSide || dimensions->second > kMaxPictureSide);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
  // A regular file within the pictures' bound, nothing else.
  const auto file = readLocalFile(path, maxPictureFileBytes());
  if (!file.read()) return nullptr;
  auto image = fromPngData(file.bytes, scale);
  if (image) image->name_ = path.filename().string();
  return image;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  std::filesystem::path given(name);
  std::string ext = given.extension().string();
  std::string base = name.substr(0, name.size() - ext.size());
  if (ext.empty()) ext = ".png";

  // Candidates by preference: the screen's scale down to 2, then the plain
  // name; a name that already carries "@Nx" is taken at that scale.
  std::vector<std::pair<std::string, double>> candidates;
  double explicitScale = 0;
  for (int s = 3; s >= 2; --s)
    if (endsWith(base, "@" + std::to_string(s) + "x")) explicitScale = s;
  if (explicitScale > 0) {
    candidates.emplace_back(base + ext, explicitScale);
  } else {
    const int screenScale = static_cast<int>(Screen::main().scale());
    for (int s = std::min(screenScale, 3); s >= 2; --s)
      candidates.emplace_back(base + "@" + std::to_string(s) + "x" + ext, s);
    candidates.emplace_back(base + ext, 1.0);
  }
  const auto resources = AppPaths::shared().resourcesDir();
  // The folder is the outer loop, so a plain picture in images wins over an @2x one directly in
  // resources.
  for (const auto& folder : {resources / "images", resources}) {
    for (const auto& [file, scale] : candidates) {
      auto path = joinInside(folder, file);
      if (!path) continue;
      // Read now, decoded when first drawn: most pictures of a screen's
      // set-up wait for a later screen or state.
      auto read = readLocalFile(*path, maxPictureFileBytes());
      if (!read.read()) continue;
      std::string bytes = std::move(read.bytes);
      const auto dimensions = pngDimensions(bytes);
      // An unusable candidate does not end the search; the next one is tried.
      if (!dimensions || dimensions->first == 0 || dimensions->second == 0 ||
          dimensions->first > kMaxPictureSide || dimensions->second > kMaxPictureSide)
        continue;
      auto image = deferred(std::move(bytes), static_cast<int>(dimensions->first),
                            static_cast<int>(dimensions->second), scale);
      image->name_ = name;
      return image;
    }
  }
  return nullptr;
}

std::shared_ptr<Image> Image::draw(Size size, double scale,
                                   const std::function<void(GraphicsContext&)>& drawFn) {
  if (scale <= 0) scale = 1;
  // The small allowance absorbs rounding noise: 20.0000001 pixels stay 20 instead of becoming 21,
  // while 20.4 still rounds up to 21. Negative sizes become 0.
  const int w = std::max(0, static_cast<int>(std::ceil(size.width * scale - 1e-6)));
  const int h = std::max(0, static_cast<int>(std::ceil(size.height * scale - 1e-6)));
  auto surface = wrap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (!surface) return nullptr;
  cairo_t* cr = cairo_create(surface.get());
  cairo_scale(cr, scale, scale);
  {
    GraphicsContext ctx(cr);
    if (drawFn) drawFn(ctx);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return std::make_shared<Image>(std::move(surface), scale, "");
}

// One point is left to stretch: a picture 21 points wide with a left cap of 10 gets a right cap of
// 21 - 10 - 1 = 10. A cap wider than the picture leaves 0 on the right. With both caps 0 the copy
// is not stretchable, even if this picture was.
std::shared_ptr<Image> Image::stretchable(int leftCapWidth, int topCapHeight) const {
  auto copy = std::make_shared<Image>(*this);
  const Size s = size();
  copy->leftCap_ = std::max(0, leftCapWidth);
  copy->topCap_ = std::max(0, topCapHeight);
  EdgeInsets caps;
  if (leftCapWidth > 0) {
    caps.left = leftCapWidth;
    caps.right = std::max(0.0, s.width - leftCapWidth - 1);
  }
  if (topCapHeight > 0) {
    caps.top = topCapHeight;
    caps.bottom = std::max(0.0, s.height - topCapHeight - 1);
  }
  copy->caps_ = caps;
  copy->stretchable_ = leftCapWidth > 0 || topCapHeight > 0;
  return copy;
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& caps) const {
  auto copy = std::make_shared<Image>(*this);
  copy->caps_ = caps;
  copy->leftCap_ = static_cast<int>(caps.left);
  copy->topCap_ = static_cast<int>(caps.top);
  // Set even for zero insets, where the whole picture is the middle. The integer caps above drop
  // fractions: 4.5 becomes 4.
  copy->stretchable_ = true;
  return copy;
}

Color Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color::clearColor();
  cairo_surface_t* pixels = surface();
  cairo_surface_flush(pixels);
  const unsigned char* data = cairo_image_surface_get_data(pixels);
  const int stride = cairo_image_surface_get_stride(pixels);
  uint32_t px;
  std::memcpy(&px, data + y * stride + x * 4, 4);
  const double a = ((px >> 24) & 0xff) / 255.0;
  // Fully transparent pixels return early, as the channels are divided by alpha.
  if (a == 0) return Color::clearColor();
  // Cairo stores colours multiplied by alpha: a red byte of 64 under an alpha byte of 128 gives 64
  // / 128 = 0.5. The results are capped at 1 below.
  auto channel = [&](int shift) { return ((px >> shift) & 0xff) / 255.0 / a; };
  return {std::min(1.0, channel(16)), std::min(1.0, channel(8)), std::min(1.0, channel(0)), a};
}

std::vector<uint8_t> Image::pngData() const {
  std::vector<uint8_t> out;
  // A failed encoding may have appended some chunks already, so they are dropped and the result is
  // empty.
  if (cairo_surface_write_to_png_stream(surface(), writeChunk, &out) != CAIRO_STATUS_SUCCESS)
    out.clear();
  return out;
}

bool Image::writePng(const std::filesystem::path& path) const {
  cairo_surface_t* image = surface();
  if (!image) return false;
  // Through the opener, straight into the file, a chunk at a time: the
  // whole PNG is never held.
  const LocalOpen file = openLocalFile(path, LocalAccess::kWrite, 0);
  if (!file.opened()) return false;
  // The descriptor is borrowed from file, which has to outlive the write. False can also mean that
  // part of the PNG was written.
  int fd = file.fd.get();
  return cairo_surface_write_to_png_stream(image, writeChunkToFile, &fd) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::ui
