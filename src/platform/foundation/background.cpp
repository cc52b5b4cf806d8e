#include "platform/foundation/background.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Worker {
  std::thread thread;
  // Shared with the thread, which may outlive its entry when let go.
  std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

std::atomic<int> gRunning{0};
std::atomic<bool> gEnding{false};
std::atomic<int> gStoreWrites{0};
std::atomic<bool> gWaitingForStoreWrites{false};

// Every background thread not yet joined. A thread marks itself finished as
// its last step; finished ones are joined when the next one starts, so the
// list holds only the threads at work and those about to end.
std::mutex& workersMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::list<Worker>& workers() {
  static auto* list = new std::list<Worker>;
  return *list;
}

// Under workersMutex(): takes the finished threads out of the list.
std::vector<std::thread> takeFinishedLocked() {
  std::vector<std::thread> done;
  auto& list = workers();
  for (auto it = list.begin(); it != list.end();) {
    if (it->finished->load()) {
      done.push_back(std::move(it->thread));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  return done;
}

void joinAll(std::vector<std::thread>& threads) {
  for (auto& thread : threads)
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}

std::mutex& endsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<std::function<void()>>& ends() {
  static auto* list = new std::vector<std::function<void()>>;
  return *list;
}

}  // namespace

int backgroundThreadsRunning() {
  return gRunning.load();
}

bool waitForBackgroundThreads(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (gRunning.load() > 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void runInBackground(std::function<void()> work) {
  auto flight = std::make_shared<InFlight>();
  ++gRunning;
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(workersMutex());
    finished = takeFinishedLocked();
    auto& worker = workers().emplace_back();
    worker.thread =
        std::thread([finishedFlag = worker.finished, work = std::move(work), flight]() mutable {
          work();
          work = nullptr;  // what the work holds goes on this thread, before it ends
          flight->release();
          flight.reset();
          --gRunning;
          finishedFlag->store(true);
        });
  }
  joinAll(finished);
}

bool joinBackgroundThreads(double seconds) {
  const bool all = waitForBackgroundThreads(seconds);
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(workersMutex());
    finished = takeFinishedLocked();
    if (!all) {
      // Still at work: let them go rather than wait for ever.
      for (auto& worker : workers()) worker.thread.detach();
      workers().clear();
    }
  }
  joinAll(finished);
  return all;
}

void atProcessEnd(std::function<void()> stop) {
  std::lock_guard lock(endsMutex());
  ends().push_back(std::move(stop));
}

bool processEnding() {
  return gEnding.load();
}

void beginProcessEnd() {
  gEnding = true;
}

void beginProcessWork() {
  gEnding = false;
}

// A write counts itself before it looks at the end, and the end is marked
// before the writes are counted: either the write sees the end and backs
// out, or the end sees the write and waits for it.
StoreWrite::StoreWrite() {
  ++gStoreWrites;
  begun_ = !gEnding.load();
  if (!begun_) --gStoreWrites;
}

StoreWrite::~StoreWrite() {
  if (begun_) --gStoreWrites;
}

int storeWritesInProgress() {
  return gStoreWrites.load();
}

bool processEndWaitsForStoreWrites() {
  return gWaitingForStoreWrites.load();
}

bool endProcessWork(double storeSeconds, double otherSeconds) {
  beginProcessEnd();
  std::vector<std::function<void()>> stops;
  {
    std::lock_guard lock(endsMutex());
    stops.swap(ends());
  }
  for (auto it = stops.rbegin(); it != stops.rend(); ++it) (*it)();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(storeSeconds);
  while (gStoreWrites.load() > 0 && std::chrono::steady_clock::now() < end) {
    gWaitingForStoreWrites = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  gWaitingForStoreWrites = false;
  return joinBackgroundThreads(otherSeconds);
}

bool endProcessWork(double seconds) {
  return endProcessWork(seconds, seconds);
}

}  // namespace platform
