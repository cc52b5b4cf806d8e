#include "platform/device/picture_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/device/media_engine.h"
#include "platform/device/movie_player_view_controller.h"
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

uint32_t bigEndian16(std::string_view bytes, size_t at) {
  return uint32_t{static_cast<unsigned char>(bytes[at])} << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

// Up to `most` bytes from the opened file's beginning; no value when it
// cannot be read.
std::optional<std::string> readHead(const LocalOpen& file, size_t most) {
  std::string bytes(most, '\0');
  size_t have = 0;
  while (have < most) {
    const ssize_t n =
        ::pread(file.fd.get(), bytes.data() + have, most - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  return bytes;
}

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

ui::ImagePtr readJpeg(const LocalOpen& file, std::string_view head, int maxSide, std::string& why) {
  const auto size = jpegDimensions(head);
  if (!size || size->first == 0 || size->second == 0) {
    why = "no JPEG frame header";
    return nullptr;
  }
  if (uint64_t{size->first} * size->second > kMaxPicturePixels) {
    why = "more than " + std::to_string(kMaxPicturePixels) + " pixels";
    return nullptr;
  }
  auto* engine = pluginInterface<MediaEngine>(kMediaPlugin, kMediaEntry);
  if (!engine) {
    why = "no JPEG decoder (the media plug-in)";
    return nullptr;
  }
  const auto [width, height] = fitting(size->first, size->second, maxSide);
  VideoFrame frame;
  // The decoder reads the very file opened, whatever its name leads to now.
  if (!engine->decodeJpeg(file.fd.nameForLibrary(), width, height, frame, why)) return nullptr;
  auto image = imageOfFrame(frame);
  if (!image) why = "the decoded picture is incomplete";
  return image;
}

}  // namespace

std::optional<PictureKind> pictureKindOf(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return PictureKind::Jpeg;
  return std::nullopt;
}

std::optional<std::pair<uint32_t, uint32_t>> jpegDimensions(std::string_view bytes) {
  if (bytes.substr(0, 2) != "\xFF\xD8") return std::nullopt;
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // no length follows
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // the scan, or the end
    const size_t length = bigEndian16(bytes, at + 2);
    if (length < 2) return std::nullopt;
    // A frame header: any SOF but the Huffman (C4), arithmetic (CC) and
    // reserved (C8) markers that share the range.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size() || length < 7) return std::nullopt;
      return std::make_pair(bigEndian16(bytes, at + 7), bigEndian16(bytes, at + 5));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

ui::ImagePtr readPictureFile(const std::filesystem::path& file, int maxSide, std::string& why) {
  const auto cap = static_cast<uint64_t>(Settings::shared().number(setting::kMaxPictureBytes));
  // Through the opener: a regular file within the pictures' bound, no link.
  const LocalOpen opened = openLocalFile(file, LocalAccess::kRead, cap);
  if (!opened.opened()) {
    why = opened.tooLarge ? "larger than " + std::to_string(cap) + " bytes" : "cannot be read";
    return nullptr;
  }
  const uint64_t bytes = opened.size;
  auto head = readHead(opened, std::min<uint64_t>(bytes, kJpegHeadBytes));
  const auto kind = head ? pictureKindOf(*head) : std::nullopt;
  if (!kind) {
    why = head ? "neither PNG nor JPEG" : "cannot be read";
    return nullptr;
  }
  if (*kind == PictureKind::Jpeg) return readJpeg(opened, *head, maxSide, why);
  auto whole = bytes <= head->size() ? head : readHead(opened, bytes);
  auto image = whole ? ui::Image::fromPngData(*whole) : nullptr;
  if (!image) {
    why = "does not decode (or is wider or taller than the pictures shown)";
    return nullptr;
  }
  return scaledDown(image, maxSide);
}

}  // namespace platform::device
