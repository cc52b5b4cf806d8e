#pragma once

#include <concepts>
#include <cstddef>

namespace platform {

// The most bytes one transfer may bring: an answer kept in memory, or a
// download's file. Every transfer is made with one, and there is no cap
// that means "no limit": a cap is at least one byte and at most kLargest.
class ByteCap {
 public:
  static constexpr size_t kLargest = size_t{4} << 30;

  // `bytes`, held within 1 .. kLargest.
  template <std::integral Bytes>
  constexpr explicit ByteCap(Bytes bytes) : bytes_(held(bytes)) {}

  // The caps the settings give (each within its range):
  // an envelope answer or another answer of the server read as data
  // (maxAnswerBytes, 16 MB unless set);
  static ByteCap answers();
  // a web page or style sheet (maxPageBytes, 8 MB);
  static ByteCap pages();
  // a picture (maxPictureBytes, 16 MB);
  static ByteCap pictures();
  // a document fetched whole into memory to be shown (maxDocumentBytes,
  // 64 MB);
  static ByteCap documents();
  // a file downloaded to the device (maxDownloadBytes, 512 MB).
  static ByteCap downloads();

  constexpr size_t bytes() const { return bytes_; }
  constexpr bool operator==(const ByteCap&) const = default;

 private:
  template <std::integral Bytes>
  static constexpr size_t held(Bytes bytes) {
    if (bytes < 1) return 1;
    if (static_cast<unsigned long long>(bytes) > kLargest) return kLargest;
    return static_cast<size_t>(bytes);
  }

  size_t bytes_;
};

}  // namespace platform
