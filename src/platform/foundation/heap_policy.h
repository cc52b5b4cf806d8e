#pragma once

#include <cstddef>

namespace platform {

// How the application's heap gives memory back. By default glibc hands the
// freed top of the heap back to the kernel as soon as it passes a small,
// shifting threshold, and serves every block over 128 KiB with a mapping of
// its own that goes back when freed: a screen that builds and drops tens of
// megabytes (the customer book on 50,000 names) then pays for faulting all
// of it in again each time it opens, about 70 ms of its first frame on this
// machine. The application keeps up to 64 MiB freed in its heap and serves
// blocks up to 1 MiB from it (larger ones, the screen's pictures among them,
// still come and go as mappings of their own, so the peak at start does not
// grow), and all its threads share the one heap. Called once, first thing,
// by the application's main.
void keepFreedHeapMemory();

// Gives the freed top of the heap back to the kernel beyond `kept` bytes.
// Any thread; one at a time.
void giveBackFreedHeap(size_t kept);

}  // namespace platform
