#include "platform/foundation/heap_policy.h"

#include <malloc.h>

namespace platform {

void keepFreedHeapMemory() {
  constexpr int kKeptFree = 64 << 20;
  constexpr int kLargestFromHeap = 1 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
  mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
}

}  // namespace platform
