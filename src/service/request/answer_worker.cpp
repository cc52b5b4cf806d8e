#include "service/request/answer_worker.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/foundation/background.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"

namespace {

struct Job {
  std::function<AnswerReading()> read;
  std::function<void(AnswerReading)> done;
  std::shared_ptr<platform::InFlight> flight;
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
    auto reading = std::make_shared<AnswerReading>(job.read());
    job.read = nullptr;  // what it held (the answer's body) goes now
    platform::RunLoop::main().post(
        [done = std::move(job.done), reading, flight = std::move(job.flight)] {
          done(std::move(*reading));
          flight->release();
        });
  }
}

}  // namespace

void readAnswerOffMainThread(std::function<AnswerReading()> read,
                             std::function<void(AnswerReading)> done) {
  auto& q = queue();
  bool start = false;
  {
    std::lock_guard lock(q.mutex);
    q.jobs.push_back(Job{std::move(read), std::move(done), std::make_shared<platform::InFlight>()});
    start = !std::exchange(q.reading, true);
  }
  if (start) platform::runInBackground(readAll);
}
