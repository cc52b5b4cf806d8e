#pragma once

// What a JPEG's frame header announces, read from the markers before the
// picture data (of a file, or of a frame of a Motion JPEG film): enough to
// refuse a picture whose decoding would pass a bound before any of it is
// decoded. Header only: the media plug-in reads it too.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::device {

// Its size, whether it is progressive (drawn in passes, its whole picture
// held as coefficients meanwhile) and its samples a pixel (3 for full
// colour, 1.5 for colour at half the resolution both ways, 1 for grey).
struct JpegFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  bool progressive = false;
  double samplesPerPixel = 0;
};

inline uint32_t jpegWord(std::string_view bytes, size_t at) {
  return uint32_t{static_cast<unsigned char>(bytes[at])} << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

// No value when the bytes (a file's beginning) hold no frame header.
inline std::optional<JpegFrame> jpegFrame(std::string_view bytes) {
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
    const size_t length = jpegWord(bytes, at + 2);
    if (length < 2) return std::nullopt;
    // A frame header: any SOF but the Huffman (C4), arithmetic (CC) and
    // reserved (C8) markers that share the range.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size() || length < 7) return std::nullopt;
      JpegFrame found;
      found.width = jpegWord(bytes, at + 7);
      found.height = jpegWord(bytes, at + 5);
      // Progressive: SOF2, 6, A and E.
      found.progressive = (marker & 0x03) == 0x02;
      // Each component's sampling factors against the largest: a component
      // sampled as often as the largest has a sample a pixel.
      const size_t components =
          at + 9 < bytes.size() ? static_cast<unsigned char>(bytes[at + 9]) : 3;
      int most = 1;
      std::vector<int> factors;
      for (size_t i = 0;
           i < components && at + 12 + 3 * i <= bytes.size() && 10 + 3 * i + 3 <= length + 2; ++i) {
        const auto sampling = static_cast<unsigned char>(bytes[at + 11 + 3 * i]);
        const int area = std::max(1, (sampling >> 4) * (sampling & 0x0F));
        factors.push_back(area);
        most = std::max(most, area);
      }
      for (int area : factors) found.samplesPerPixel += static_cast<double>(area) / most;
      // Components the bytes do not reach count as full ones.
      found.samplesPerPixel += static_cast<double>(components - factors.size());
      return found;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// A side of a JPEG decoded at eighths/8 of its size, as the decoder rounds
// it: libjpeg scales by eighths as it decodes, its whole picture never held.
inline uint32_t jpegScaledSide(uint32_t side, int eighths) {
  return static_cast<uint32_t>((uint64_t{side} * eighths + 7) / 8);
}

// The fewest eighths (1 to 8) at which the decoded picture is at least
// width x height: what the decoder is asked for when it should make a
// picture of that size, scaled down from there only a little.
inline int jpegEighthsFor(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t width,
                          uint32_t height) {
  int eighths = 1;
  while (eighths < 8 && (jpegScaledSide(pictureWidth, eighths) < width ||
                         jpegScaledSide(pictureHeight, eighths) < height))
    ++eighths;
  return eighths;
}

// The memory a JPEG's decoding holds at once: its whole picture as the
// decoder gives it (a byte a sample) and, for a progressive one, its
// coefficients (two bytes a sample).
inline uint64_t jpegDecodingBytes(const JpegFrame& frame) {
  const double samples = static_cast<double>(frame.width) * frame.height * frame.samplesPerPixel;
  return static_cast<uint64_t>(samples * (frame.progressive ? 3 : 1));
}

}  // namespace platform::device
