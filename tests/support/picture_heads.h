// The heads of picture files, as far as their headers, with nothing
// decodable after: pictures whose headers alone decide that they are too
// large to decode.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// The head of a JPEG file as far as its scan (the picture data made up):
// a frame header of the marker given (C0 baseline, C2 progressive), the
// size and three components sampled as given (0x11 full, 0x22 half each
// way).
inline std::string jpegHead(unsigned char marker, int width, int height,
                            unsigned char firstSampling) {
  std::string head("\xFF\xD8\xFF", 3);
  head += static_cast<char>(marker);
  head += std::string("\x00\x11\x08", 3);
  for (int value : {height, width}) {
    head += static_cast<char>(value >> 8);
    head += static_cast<char>(value & 0xFF);
  }
  head += '\x03';
  const unsigned char sampling[] = {firstSampling, 0x11, 0x11};
  for (int i = 0; i < 3; ++i) {
    head += static_cast<char>(i + 1);
    head += static_cast<char>(sampling[i]);
    head += '\x00';
  }
  return head + std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) +
         std::string(4096, '\x55') + "\xFF\xD9";
}

// A PNG's signature and header of the size given, and nothing decodable.
inline std::string pngHead(uint32_t width, uint32_t height) {
  std::string head("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) head += static_cast<char>((value >> shift) & 0xFF);
  return head + std::string("\x08\x06\x00\x00\x00\x00\x00\x00\x00", 9);
}

}  // namespace testsupport
