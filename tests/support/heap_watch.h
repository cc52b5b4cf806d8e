#pragma once

#include <cstddef>

namespace testsupport {

// How far the heap grows while it is watched: the most bytes held at once
// above what was held when the watch began. Under AddressSanitizer it
// counts the program's allocations themselves (what it frees is held back
// by the sanitizer and would count otherwise); elsewhere it reads the
// process's peak resident size. A growth past `ceiling` ends the program at
// once with a message, so that a fault that eats memory fails its test
// rather than the machine. One watch at a time.
class HeapWatch {
 public:
  static constexpr size_t kDefaultCeiling = size_t{1} << 30;

  explicit HeapWatch(size_t ceiling = kDefaultCeiling);
  ~HeapWatch();
  HeapWatch(const HeapWatch&) = delete;
  HeapWatch& operator=(const HeapWatch&) = delete;

  // The most the heap has grown by so far, in bytes.
  size_t peakGrowth() const;
};

}  // namespace testsupport
