#pragma once

#include <atomic>

namespace platform {

// Work started on another thread that will post back to the main run loop
// (background work, network transfers). Tests that drive a virtual clock move
// it on at once while none is in flight, and slowly while some is, so that a
// timer never overtakes an answer that is still on its way.
int workInFlight();

// One unit of work in flight, from construction until release() (which may
// be called from any thread, more than once) or destruction.
class InFlight {
 public:
  InFlight();
  ~InFlight() { release(); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

  void release();

 private:
  std::atomic<bool> held_{true};
};

}  // namespace platform
