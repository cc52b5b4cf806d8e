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

  // Whether peakGrowth() counts every allocation (under AddressSanitizer);
  // elsewhere it reads the resident size, which the allocator's reuse of
  // pages makes a poor yardstick for anything smaller than some megabytes.
  static bool countsEveryAllocation();
  // The bytes the program's allocations hold now, in every build: counted
  // under AddressSanitizer, read from the allocator elsewhere (what it has
  // handed out and not had back, not what is resident).
  static size_t heldNow();
};

}  // namespace testsupport
