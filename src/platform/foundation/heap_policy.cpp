#include "platform/foundation/heap_policy.h"

#include <malloc.h>

#include <mutex>

namespace platform {

void keepFreedHeapMemory() {
  constexpr int kKeptFree = 64 << 20;
  constexpr int kLargestFromHeap = 1 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
  // One heap for every thread: each thread that allocates would otherwise
  // get a heap of its own, which keeps what it freed too (the sign-in's
  // authentication thread, the network thread, the picture loads: about
  // 0.4 MiB of the peak after sign-in). The few threads here rarely
  // allocate at the same moment.
  mallopt(M_ARENA_MAX, 1);
}

void giveBackFreedHeap(size_t kept) {
  // The trim sets the heap up when nothing has yet (a process whose
  // allocations another allocator serves, as under the address sanitizer),
  // and a second trim meanwhile would walk the heap's lists before they are
  // made: one trim at a time.
  static std::mutex trimming;
  std::lock_guard lock(trimming);
  malloc_trim(kept);
}

}  // namespace platform
