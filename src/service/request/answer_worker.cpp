#include "service/request/answer_worker.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/background.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"

namespace {

// An answer to read, or (read empty) what is left of one to free.
struct Job {
  std::function<AnswerReading()> read{};
  std::function<void(AnswerReading&)> done{};
  std::shared_ptr<platform::InFlight> flight{};
  std::shared_ptr<AnswerReading> left{};
};

struct Queue {
  std::mutex mutex;
  std::deque<Job> jobs;  // under mutex
  bool reading = false;  // a thread is taking jobs; under mutex
};

// Never destroyed: a reading thread may still use it while the process ends.
Queue& queue() {
  static auto* q = new Queue;
  return *q;
}

void readAll();

void enqueue(Job job) {
  auto& q = queue();
  bool start = false;
  {
    std::lock_guard lock(q.mutex);
    q.jobs.push_back(std::move(job));
    start = !std::exchange(q.reading, true);
  }
  if (start) platform::runInBackground(readAll);
}

// Whether freeing what is left of the reading would hold the main thread:
// it holds a long list or what a shaping made.
bool isLong(const AnswerReading& reading) {
  constexpr size_t kLongList = 1000;
  if (reading.shaped.has_value()) return true;
  if (!reading.answer.is_object()) return false;
  for (const auto& member : reading.answer)
    if (member.is_structured() && member.size() > kLongList) return true;
  return false;
}

// Takes the jobs in order until none is left; then the thread ends.
void readAll() {
  auto& q = queue();
  for (;;) {
    Job job;
    {
      std::lock_guard lock(q.mutex);
      if (q.jobs.empty()) {
        q.reading = false;
        return;
      }
      job = std::move(q.jobs.front());
      q.jobs.pop_front();
    }
    if (!job.read) continue;  // job.left goes now
    auto reading = std::make_shared<AnswerReading>(job.read());
    job.read = nullptr;  // what it held (the answer's body) goes now
    platform::RunLoop::main().post([done = std::move(job.done), reading = std::move(reading),
                                    flight = std::move(job.flight)]() mutable {
      done(*reading);
      flight->release();
      // Freeing a long answer takes about as long as building it did.
      if (isLong(*reading)) enqueue(Job{.left = std::move(reading)});
    });
  }
}

}  // namespace

void readAnswerOffMainThread(std::function<AnswerReading()> read,
                             std::function<void(AnswerReading&)> done) {
  enqueue(Job{.read = std::move(read),
              .done = std::move(done),
              .flight = std::make_shared<platform::InFlight>()});
}

size_t answersWaitingToBeRead() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  // What is left of an answer read before, to be freed, is no answer.
  return static_cast<size_t>(
      std::count_if(q.jobs.begin(), q.jobs.end(), [](const Job& job) { return bool(job.read); }));
}
