#include "platform/foundation/test_gate.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = true;
  bool holding = true;  // what reaches it (while closed)
  int waiting = 0;
  int reached = 0;
  uint64_t passed = 0;      // times those waiting were let go
  TestGate::Action action;  // run by what reaches it, instead of holding
};

struct Gates {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Gate>, std::less<>> at;
};

Gates& gates() {
  static auto* all = new Gates;  // lives as long as the process
  return *all;
}

// How many gates there are: none, and passing a point costs one read.
std::atomic<int> gatesMade{0};

std::shared_ptr<Gate> gateAt(std::string_view point) {
  Gates& all = gates();
  std::lock_guard lock(all.mutex);
  const auto it = all.at.find(point);
  return it == all.at.end() ? nullptr : it->second;
}

// Changes the gate under its lock, and wakes what waits at it.
template <class F>
void change(const std::string& point, F&& changing) {
  const auto gate = gateAt(point);
  if (!gate) return;
  {
    std::lock_guard lock(gate->mutex);
    changing(*gate);
  }
  gate->changed.notify_all();
}

}  // namespace

void passTestGate(std::string_view point, std::string_view detail) {
  if (gatesMade.load(std::memory_order_acquire) == 0) return;
  const auto gate = gateAt(point);
  if (!gate) return;
  std::unique_lock lock(gate->mutex);
  ++gate->reached;
  if (gate->action) {
    // Run without the gate's lock: the action may pass points itself.
    const TestGate::Action action = gate->closed ? gate->action : nullptr;
    lock.unlock();
    if (action) action(detail);
    return;
  }
  if (!gate->closed || !gate->holding) return;
  ++gate->waiting;
  const uint64_t arrived = gate->passed;
  gate->changed.wait(lock, [&] { return !gate->closed || gate->passed != arrived; });
  --gate->waiting;
}

TestGate::TestGate(std::string point) : TestGate(std::move(point), nullptr) {}

TestGate::TestGate(std::string point, Action action) : point_(std::move(point)) {
  auto gate = std::make_shared<Gate>();
  gate->action = std::move(action);
  Gates& all = gates();
  std::lock_guard lock(all.mutex);
  all.at[point_] = std::move(gate);
  ++gatesMade;
}

TestGate::~TestGate() {
  open();
  Gates& all = gates();
  std::lock_guard lock(all.mutex);
  all.at.erase(point_);
  --gatesMade;
}

void TestGate::open() {
  change(point_, [](Gate& gate) { gate.closed = false; });
}

void TestGate::passWaiting() {
  change(point_, [](Gate& gate) { ++gate.passed; });
}

void TestGate::holdNoMore() {
  change(point_, [](Gate& gate) { gate.holding = false; });
}

int TestGate::waiting() const {
  const auto gate = gateAt(point_);
  if (!gate) return 0;
  std::lock_guard lock(gate->mutex);
  return gate->waiting;
}

int TestGate::reached() const {
  const auto gate = gateAt(point_);
  if (!gate) return 0;
  std::lock_guard lock(gate->mutex);
  return gate->reached;
}

}  // namespace platform
