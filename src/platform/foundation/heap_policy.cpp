#include "platform/foundation/heap_policy.h"

#include <malloc.h>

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

}  // namespace platform
