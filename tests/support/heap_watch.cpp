/*
 * Measures how far the process's memory rises above a baseline and aborts when the rise passes a
 * ceiling. A HeapWatch sets ceiling, peak and baseline in file-wide atomics before it turns
 * watching on, and noteGrowth() compares later figures with them. Under AddressSanitizer the
 * figures come from malloc and free hooks; elsewhere a thread samples the resident size every 10
 * ms.
 */
#include "support/heap_watch.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define AGENT_HEAP_WATCH_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AGENT_HEAP_WATCH_HOOKS 1
#endif
#endif

#ifdef AGENT_HEAP_WATCH_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace testsupport {

namespace {

std::atomic<bool> watching{false};
std::atomic<long long> held{0};  // bytes held, from any start
std::atomic<long long> start{0};
std::atomic<long long> peak{0};
std::atomic<long long> ceilingBytes{0};

[[noreturn]] void pastCeiling() {
  static const char message[] =
      "HeapWatch: the heap grew past its ceiling; the test program ends here\n";
  // Written straight to standard error: this can run inside a malloc hook, where buffered output
  // could allocate and enter the hook again.
  ssize_t written = write(2, message, sizeof message - 1);
  (void)written;
  std::abort();
}

void noteGrowth(long long now) {
  const long long growth = now - start.load(std::memory_order_relaxed);
  long long seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so a thread stops once another has stored a peak as high. With
  // start 100, now 160 and peak 40, 60 is stored.
  while (growth > seen && !peak.compare_exchange_weak(seen, growth, std::memory_order_relaxed)) {
  }
  if (growth > ceilingBytes.load(std::memory_order_relaxed)) pastCeiling();
}

#ifdef AGENT_HEAP_WATCH_HOOKS

void onMalloc(const volatile void*, size_t size) {
  const long long now =
      held.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) + size;
  if (watching.load(std::memory_order_relaxed)) noteGrowth(now);
}

void onFree(const volatile void* p) {
  held.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)),
                 std::memory_order_relaxed);
}

void installHooks() {
  // The static registers the hooks once for all watches and heldNow() calls; a second pair would
  // count each block twice.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  (void)installed;
}

#else

// The process's resident size or its peak, in bytes ("VmRSS", "VmHWM").
long long residentBytes(const char* key) {
  // The figure follows the key and its colon, in kB: "VmRSS: 2048 kB" gives 2097152. Without such
  // a line the result is 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0)
      return std::atoll(line.c_str() + std::string(key).size() + 1) * 1024;
  return 0;
}

std::thread watcher;

#endif

}  // namespace

HeapWatch::HeapWatch(size_t ceiling) {
  ceilingBytes = static_cast<long long>(ceiling);
  peak = 0;
#ifdef AGENT_HEAP_WATCH_HOOKS
  installHooks();
  start = held.load();
  watching = true;
#else
  // The peak starts again from what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  start = residentBytes("VmRSS");
  watching = true;
  watcher = std::thread([] {
    while (watching) {
      noteGrowth(residentBytes("VmRSS"));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
#endif
}

HeapWatch::~HeapWatch() {
  watching = false;
#ifndef AGENT_HEAP_WATCH_HOOKS
  // The thread must end here, since assigning a new one to a joinable watcher would terminate the
  // program.
  watcher.join();
#endif
}

bool HeapWatch::countsEveryAllocation() {
#ifdef AGENT_HEAP_WATCH_HOOKS
  return true;
#else
  return false;
#endif
}

size_t HeapWatch::heldNow() {
#ifdef AGENT_HEAP_WATCH_HOOKS
  installHooks();
  // Blocks taken before the hooks went in still lower held when freed, so it can fall below zero.
  return static_cast<size_t>(std::max(0LL, held.load()));
#else
  const struct mallinfo2 figures = mallinfo2();
  return figures.uordblks + figures.hblkhd;
#endif
}

size_t HeapWatch::peakGrowth() const {
#ifndef AGENT_HEAP_WATCH_HOOKS
  // The kernel's own peak catches a rise that came and went between two samples.
  noteGrowth(residentBytes("VmHWM"));
#endif
  return static_cast<size_t>(std::max(0LL, peak.load()));
}

}  // namespace testsupport
