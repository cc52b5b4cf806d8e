#include "platform/device/picture_file.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/device/media_engine.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/plugin.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics_context.h"

namespace platform::device {

namespace {

// A JPEG's frame header normally follows its metadata within the first
// few hundred kilobytes (a camera's EXIF block and colour profile).
constexpr size_t kJpegHeadBytes = 1 << 20;

// The size that fits within maxSide on both sides, keeping the shape; a
// picture already small enough keeps its own.
std::pair<int, int> fitting(uint32_t width, uint32_t height, int maxSide) {
  const double longest = std::max(width, height);
  if (longest <= maxSide) return {static_cast<int>(width), static_cast<int>(height)};
  const double scale = maxSide / longest;
  return {std::max(1, static_cast<int>(std::lround(width * scale))),
          std::max(1, static_cast<int>(std::lround(height * scale)))};
}

ui::ImagePtr scaledDown(const ui::ImagePtr& image, int maxSide) {
  const auto [width, height] = fitting(image->pixelWidth(), image->pixelHeight(), maxSide);
  if (width == image->pixelWidth() && height == image->pixelHeight()) return image;
  const ui::Rect all{0, 0, static_cast<double>(width), static_cast<double>(height)};
  return ui::Image::draw(all.size, 1, [&](ui::GraphicsContext& c) { c.drawImage(*image, all); });
}

std::atomic<int> jpegDecodes{0};
std::atomic<uint64_t> jpegHeldMost{0};

// The decoded frame as a picture, its pixels taken over, not copied.
ui::ImagePtr imageOwning(VideoFrame frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, frame.width) ||
      frame.pixels.size() < static_cast<size_t>(frame.stride) * frame.height)
    return nullptr;
  auto* pixels = new std::vector<uint8_t>(std::move(frame.pixels));
  cairo_surface_t* raw = cairo_image_surface_create_for_data(
      pixels->data(), CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
  static cairo_user_data_key_t owned;
  if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(raw, &owned, pixels, [](void* held) {
        delete static_cast<std::vector<uint8_t>*>(held);
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(raw);
    delete pixels;
    return nullptr;
  }
  return std::make_shared<ui::Image>(std::shared_ptr<cairo_surface_t>(raw, cairo_surface_destroy),
                                     1.0, "");
}

ui::ImagePtr readJpeg(const LocalOpen& file, std::string_view head, int maxSide, std::string& why,
                      bool& tooLarge) {
  const auto header = jpegFrame(head);
  if (!header || header->width == 0 || header->height == 0) {
    why = "no JPEG frame header";
    return nullptr;
  }
  // Refused before a byte of it is decoded.
  if (uint64_t{header->width} * header->height > kMaxPicturePixels) {
    why = "more than " + std::to_string(kMaxPicturePixels) + " pixels";
    tooLarge = true;
    return nullptr;
  }
  if (jpegDecodingBytes(*header) > kMaxPictureDecodingBytes) {
    why = "its decoding would hold " + std::to_string(jpegDecodingBytes(*header) >> 20) +
          " MB, more than " + std::to_string(kMaxPictureDecodingBytes >> 20);
    tooLarge = true;
    return nullptr;
  }
  auto* engine = pluginInterface<MediaEngine>(kMediaPlugin, kMediaEntry);
  if (!engine) {
    why = "no JPEG decoder (the media plug-in)";
    return nullptr;
  }
  ++jpegDecodes;
  const auto [width, height] = fitting(header->width, header->height, maxSide);
  // Decoded by eighths of its size to at least the size asked, then scaled
  // down to it; where the two pictures at once would hold more than the
  // bound, fewer eighths, which fit as they come. A progressive picture's
  // coefficients are held whole meanwhile.
  const uint64_t fitted = uint64_t{4} * static_cast<uint64_t>(width) * height;
  const uint64_t coefficients =
      header->progressive
          ? static_cast<uint64_t>(2.0 * header->width * header->height * header->samplesPerPixel)
          : 0;
  auto decodedBytes = [&](int eighths) {
    return uint64_t{4} * jpegScaledSide(header->width, eighths) *
           jpegScaledSide(header->height, eighths);
  };
  auto heldBytes = [&](int eighths) {
    const uint64_t decoded = decodedBytes(eighths);
    return coefficients + decoded + (decoded > fitted ? fitted : 0);
  };
  int eighths = jpegEighthsFor(header->width, header->height, width, height);
  while (eighths > 1 && heldBytes(eighths) > kMaxPictureDecodingBytes) --eighths;
  VideoFrame frame;
  // The decoder reads the very file opened, whatever its name leads to now.
  if (!engine->decodeJpeg(file.fd.nameForLibrary(), jpegScaledSide(header->width, eighths),
                          jpegScaledSide(header->height, eighths), frame, why))
    return nullptr;
  const uint64_t decoded = uint64_t{4} * static_cast<uint64_t>(frame.width) * frame.height;
  auto image = imageOwning(std::move(frame));
  if (!image) {
    why = "the decoded picture is incomplete";
    return nullptr;
  }
  auto scaled = scaledDown(image, maxSide);
  const uint64_t held =
      coefficients + decoded +
      (scaled != image
           ? uint64_t{4} * static_cast<uint64_t>(scaled->pixelWidth()) * scaled->pixelHeight()
           : 0);
  for (uint64_t most = jpegHeldMost;
       held > most && !jpegHeldMost.compare_exchange_weak(most, held);) {
  }
  return scaled;
}

}  // namespace

std::optional<PictureKind> pictureKindOf(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return PictureKind::Jpeg;
  return std::nullopt;
}

std::optional<std::pair<uint32_t, uint32_t>> jpegDimensions(std::string_view bytes) {
  const auto frame = jpegFrame(bytes);
  if (!frame) return std::nullopt;
  return std::make_pair(frame->width, frame->height);
}

int jpegDecodesStarted() {
  return jpegDecodes;
}

uint64_t jpegDecodingHeldMost() {
  return jpegHeldMost;
}

namespace {

ui::ImagePtr readPicture(const std::filesystem::path& file, int maxSide, std::string& why,
                         bool& tooLarge) {
  const auto cap = static_cast<uint64_t>(Settings::shared().number(setting::kMaxPictureBytes));
  // Through the opener: a regular file within the pictures' bound, no link.
  const LocalOpen opened = openLocalFile(file, LocalAccess::kRead, cap);
  if (!opened.opened()) {
    why = opened.tooLarge ? "larger than " + std::to_string(cap) + " bytes" : "cannot be read";
    return nullptr;
  }
  // Its head first: a JPEG is decoded from the file itself, and a PNG too
  // large is refused before the rest is read.
  const LocalFile head =
      readOpenedLocalFile(opened, file, kJpegHeadBytes, LocalFileBound::kReadHead);
  const auto kind = head.read() ? pictureKindOf(head.bytes) : std::nullopt;
  if (!kind) {
    why = head.read() ? "neither PNG nor JPEG" : "cannot be read";
    return nullptr;
  }
  if (*kind == PictureKind::Jpeg) return readJpeg(opened, head.bytes, maxSide, why, tooLarge);
  if (ui::Image::pngTooLarge(head.bytes)) {
    why = "wider or taller than " + std::to_string(ui::Image::kMaxPictureSide) + " pixels";
    tooLarge = true;
    return nullptr;
  }
  // The rest of a PNG past its head, within the pictures' bound.
  LocalFile longer;
  if (head.cut) longer = readOpenedLocalFile(opened, file, static_cast<size_t>(cap));
  const LocalFile& whole = head.cut ? longer : head;
  if (!whole.read()) {
    why = whole.tooLarge ? "larger than " + std::to_string(cap) + " bytes" : "cannot be read";
    return nullptr;
  }
  auto image = ui::Image::fromPngData(whole.bytes);
  if (!image) {
    why = "does not decode";
    return nullptr;
  }
  return scaledDown(image, maxSide);
}

}  // namespace

ui::ImagePtr readPictureFile(const std::filesystem::path& file, int maxSide, std::string& why,
                             bool* tooLarge) {
  bool large = false;
  auto image = readPicture(file, maxSide, why, large);
  if (tooLarge) *tooLarge = large;
  return image;
}

}  // namespace platform::device
