/*
 * Runs HTTP transfers on one thread around a libcurl multi handle. enqueue() and
 * runSynchronously() lead work into toStart_ under mutex_ and wake the thread, whose loop cancels,
 * starts, performs, collects and expires transfers in that order. An outcome goes to a SyncWaiter
 * or is posted to the main run loop, and the freed slot lets the next waiting request of its queue
 * into toStart_. mutex_ guards the lists and queue states that threads share; transfers_ belongs
 * to the network thread, and stop() touches it only after joining that thread.
 */
#include "platform/net/network_thread.h"

#include <algorithm>

#include "platform/foundation/background.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/answer_gate.h"
#include "platform/net/curl_calls.h"
#include "platform/net/transfer.h"

namespace platform {

namespace {

CURLM* multiOf(void* m) {
  return static_cast<CURLM*>(m);
}

// Allocated once and never freed, like the clock below, so both remain usable while other static
// objects are being destroyed.
std::mutex& timeOutClockMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<const Clock>& timeOutClock() {
  static auto* clock = new std::shared_ptr<const Clock>;
  return *clock;
}

template <class List>
bool eraseRequest(List& list, const std::shared_ptr<HttpRequest>& request) {
  auto it = std::find(list.begin(), list.end(), request);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// The first outcome wins: once finished is set, a later signal is dropped and cannot overwrite the
// result.
void SyncWaiter::signal(HttpResult r) {
  {
    std::lock_guard lock(mutex);
    if (finished) return;
    result = std::move(r);
    finished = true;
  }
  done.notify_all();
}

// The predicate makes a signal that came before the wait count and ignores spurious wake-ups. The
// result is moved out, so a waiter serves one wait.
HttpResult SyncWaiter::wait() {
  std::unique_lock lock(mutex);
  done.wait(lock, [this] { return finished; });
  return std::move(result);
}

void NetworkThread::setTimeOutClock(std::shared_ptr<const Clock> clock) {
  std::lock_guard lock(timeOutClockMutex());
  timeOutClock() = std::move(clock);
}

// Copies the pointer under the lock and reads the clock outside it, so the clock stays alive even
// when it is replaced meanwhile. The seconds of a set clock count from the epoch of steady_clock:
// 2.5 gives the time point 2.5 s after it.
std::chrono::steady_clock::time_point NetworkThread::timeOutNow() {
  std::shared_ptr<const Clock> clock;
  {
    std::lock_guard lock(timeOutClockMutex());
    clock = timeOutClock();
  }
  if (!clock) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(clock->now())));
}

NetworkThread& NetworkThread::shared() {
  // The main run loop must outlive the thread that posts to it.
  RunLoop::main();
  // Made on first use and never destroyed: the application stops it with
  // stop() at its end, before anything it reports to has gone.
  static NetworkThread* engine = [] {
    auto* made = new NetworkThread;
    // Whatever ends the process without the application's end stops it too.
    atProcessEnd([made] { made->stop(); });
    return made;
  }();
  return *engine;
}

NetworkThread::NetworkThread() {
  start();
}

// Does nothing while a thread is attached; once stop() has joined it, thread_ is no longer
// joinable and a new one begins. stop_ is cleared first, or run() would return at its first check.
void NetworkThread::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { run(); });
}

NetworkThread::~NetworkThread() {
  stop();
}

void NetworkThread::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    stop_ = true;
  }
  // wake() locks mutex_ itself and run() needs it to see stop_, so the wake and the join come
  // after the lock is released; joining under it would deadlock.
  wake();
  if (thread_.joinable()) thread_.join();
  // The thread is gone: every request it held, started or waiting, ends here
  // without a word to its owner.
  std::vector<std::shared_ptr<HttpRequest>> dropped;
  for (auto& [handle, transfer] : transfers_) {
    curlCalls()->multi_remove_handle(multiOf(multi_), transfer->handle());
    if (transfer->waiter()) transfer->waiter()->signal({HttpError::kCancelled, "shut down", {}});
    releaseFlight(*transfer->request());
    dropped.push_back(transfer->request());
  }
  transfers_.clear();
  {
    std::lock_guard lock(mutex_);
    for (auto& start : toStart_) {
      if (start.waiter) start.waiter->signal({HttpError::kCancelled, "shut down", {}});
      dropped.push_back(start.request);
    }
    toStart_.clear();
    toCancel_.clear();
    // Queued requests in toStart_ or transfers_ are in their queue's running list too, so dropped
    // may name a request twice. Synchronous ones belong to no queue and come only from the loops
    // above.
    for (const auto& weak : queues_) {
      auto queue = weak.lock();
      if (!queue) continue;
      dropped.insert(dropped.end(), queue->waiting.begin(), queue->waiting.end());
      dropped.insert(dropped.end(), queue->running.begin(), queue->running.end());
      queue->waiting.clear();
      queue->running.clear();
    }
    queues_.clear();
  }
  for (const auto& request : dropped) {
    if (!request) continue;
    request->ended_ = true;
    request->error_ = HttpError::kCancelled;
    request->clearCallbacks();
    releaseFlight(*request);
  }
  // The multi handle goes only after its transfers have been detached and cleared. With multi_
  // null again, a later start() has run() make a new one.
  if (multi_) {
    curlCalls()->multi_cleanup(multiOf(multi_));
    curlCalls()->global_cleanup();
  }
  multi_ = nullptr;
}

bool NetworkThread::isStopped() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

// Holds its own reference, so the InFlight lasts through the call. runSynchronously() gives a
// request none, and then nothing happens here.
void NetworkThread::releaseFlight(HttpRequest& request) {
  if (auto flight = request.inFlight_) flight->release();
}

// With a multi handle the thread sleeps in multi_poll, otherwise on idle_, and each needs its own
// signal. A wake-up sent before the poll begins is not lost: libcurl then ends the next poll at
// once.
void NetworkThread::wake() {
  std::lock_guard lock(mutex_);
  if (multi_)
    curlCalls()->multi_wakeup(multiOf(multi_));
  else
    idle_.notify_all();
}

void NetworkThread::enqueue(std::shared_ptr<HttpRequest> request,
                            std::shared_ptr<QueueState> queue) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) {
      // After the stop nothing is carried: the request ends without a word.
      request->ended_ = true;
      request->error_ = HttpError::kCancelled;
      request->clearCallbacks();
      return;
    }
    // Each queue is recorded once and weakly, so stop() can find its requests without keeping the
    // queue alive.
    if (std::none_of(queues_.begin(), queues_.end(),
                     [&](const auto& known) { return known.lock() == queue; }))
      queues_.push_back(queue);
    request->queue_ = queue;
    request->inFlight_ = std::make_shared<InFlight>();
    queue->waiting.push_back(std::move(request));
    fillLocked(queue);
  }
  wake();
}

// A request counts against the limit from here on, before its transfer exists. With maxConcurrent
// 4, three running and two waiting, the older one moves to toStart_ and the other stays.
void NetworkThread::fillLocked(const std::shared_ptr<QueueState>& queue) {
  while (static_cast<int>(queue->running.size()) < queue->maxConcurrent &&
         !queue->waiting.empty()) {
    auto request = std::move(queue->waiting.front());
    queue->waiting.pop_front();
    queue->running.push_back(request);
    toStart_.push_back({std::move(request), queue, nullptr});
  }
}

// The null queue means that the request takes no slot and counts against no queue's limit. The
// caller blocks until the waiter is signalled, whichever way the request ends.
HttpResult NetworkThread::runSynchronously(std::shared_ptr<HttpRequest> request) {
  auto waiter = std::make_shared<SyncWaiter>();
  waiter->offMainThread = !RunLoop::main().isMainThread();
  {
    std::lock_guard lock(mutex_);
    if (stop_) return {HttpError::kCancelled, "shut down", {}};
    toStart_.push_back({std::move(request), nullptr, waiter});
  }
  wake();
  return waiter->wait();
}

// Looks through the places in turn under one lock: still waiting, with no slot to free; chosen but
// not picked up, where the slot is freed and refilled here; or else left to the network thread
// through toCancel_. A request that has already ended takes the last way too, and cancelPending()
// passes over it.
void NetworkThread::cancel(const std::shared_ptr<HttpRequest>& request) {
  {
    std::lock_guard lock(mutex_);
    if (auto queue = request->queue_.lock(); queue && eraseRequest(queue->waiting, request)) {
      request->queue_.reset();
      releaseFlight(*request);
      return;
    }
    for (auto it = toStart_.begin(); it != toStart_.end(); ++it) {
      if (it->request != request) continue;
      if (it->waiter) it->waiter->signal({HttpError::kCancelled, "cancelled", {}});
      releaseFlight(*request);
      if (it->queue) {
        eraseRequest(it->queue->running, request);
        request->queue_.reset();
        // Copied before the erase, which destroys the entry holding this pointer.
        auto queue = it->queue;
        toStart_.erase(it);
        fillLocked(queue);
      } else {
        toStart_.erase(it);
      }
      return;
    }
    toCancel_.push_back(request);
  }
  wake();
}

// A snapshot taken under the lock: the running requests first, then the waiting ones in their
// order.
std::vector<std::shared_ptr<HttpRequest>> NetworkThread::requestsOf(const QueueState& queue) const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<HttpRequest>> all(queue.running.begin(), queue.running.end());
  all.insert(all.end(), queue.waiting.begin(), queue.waiting.end());
  return all;
}

int NetworkThread::runningOf(const QueueState& queue) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue.running.size());
}

int NetworkThread::waitingOf(const QueueState& queue) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue.waiting.size());
}

void NetworkThread::run() {
  // libcurl comes with the HTTP plug-in, loaded here rather than on the
  // main thread, which meanwhile goes on drawing; without it every request
  // fails.
  if (const auto* curl = curlCalls()) {
    curl->global_init(CURL_GLOBAL_DEFAULT);
    void* multi = curl->multi_init();
    // Set under the lock because wake() reads multi_ from other threads to choose its signal.
    std::lock_guard lock(mutex_);
    multi_ = multi;
  }
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    cancelPending();
    startPending();
    if (!multi_) {
      std::unique_lock lock(mutex_);
      asleepUntilWoken_.store(true, std::memory_order_release);
      // The predicate also sees work that came before the wait, including requests let in when
      // startPending() failed others and freed their slots.
      idle_.wait(lock, [this] { return stop_ || !toStart_.empty() || !toCancel_.empty(); });
      asleepUntilWoken_.store(false, std::memory_order_release);
      wakeUps_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    int running = 0;
    curlCalls()->multi_perform(multiOf(multi_), &running);
    collectDone();
    expireIdle();
    // With transfers, wake often enough to notice the idle ones. Without,
    // sleep until wake(): a new request, a cancel or the stop. Requests
    // this pass let in (a slot freed in its queue) start at once.
    int wait = kIdleWait;
    if (hasPending()) {
      wait = 0;
    } else if (!transfers_.empty()) {
      long curlWait = -1;
      curlCalls()->multi_timeout(multiOf(multi_), &curlWait);
      // libcurl's own timer can shorten the wait but not lengthen it: 5 gives 5 ms, while 500 or
      // -1 (no timer set) gives the 20 ms of kTransferWait, so that expireIdle() runs often
      // enough.
      wait = curlWait < 0 || curlWait > kTransferWait ? kTransferWait : static_cast<int>(curlWait);
    }
    asleepUntilWoken_.store(wait == kIdleWait, std::memory_order_release);
    curlCalls()->multi_poll(multiOf(multi_), nullptr, 0, wait, nullptr);
    asleepUntilWoken_.store(false, std::memory_order_release);
    wakeUps_.fetch_add(1, std::memory_order_relaxed);
  }
}

bool NetworkThread::hasPending() const {
  std::lock_guard lock(mutex_);
  return !toStart_.empty() || !toCancel_.empty();
}

// Swaps the list out so that mutex_ is free during the loop: end() locks it through releaseSlot(),
// which may add entries to toStart_ for the next pass.
void NetworkThread::startPending() {
  std::vector<Start> starts;
  {
    std::lock_guard lock(mutex_);
    starts.swap(toStart_);
  }
  for (auto& start : starts) {
    auto transfer = std::make_unique<Transfer>(start.request, start.queue, start.waiter, meter_);
    if (!multi_) {
      end(std::move(transfer), {HttpError::kConnection, "the HTTP plug-in is missing", {}});
      continue;
    }
    if (auto failed = transfer->prepare()) {
      end(std::move(transfer), std::move(*failed));
      continue;
    }
    curlCalls()->multi_add_handle(multiOf(multi_), transfer->handle());
    void* key = transfer->handle();
    transfers_.emplace(key, std::move(transfer));
  }
}

// A cancel that arrives while startPending() works through its swapped list lands in toCancel_ and
// is handled here on the next pass, when the transfer is in transfers_.
void NetworkThread::cancelPending() {
  std::vector<std::shared_ptr<HttpRequest>> cancels;
  {
    std::lock_guard lock(mutex_);
    cancels.swap(toCancel_);
  }
  for (const auto& request : cancels) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& entry) { return entry.second->request() == request; });
    if (it == transfers_.end()) continue;  // ended meanwhile
    auto transfer = std::move(it->second);
    transfers_.erase(it);
    curlCalls()->multi_remove_handle(multiOf(multi_), transfer->handle());
    if (transfer->waiter()) transfer->waiter()->signal({HttpError::kCancelled, "cancelled", {}});
    // The request has reported its cancellation itself: only free the slot.
    releaseSlot(*transfer);
    releaseFlight(*request);
  }
}

// Locks mutex_, so the caller must not hold it. A synchronous transfer has no queue and therefore
// no slot to give back.
void NetworkThread::releaseSlot(const Transfer& transfer) {
  auto queue = transfer.queue();
  if (!queue) return;
  std::lock_guard lock(mutex_);
  eraseRequest(queue->running, transfer.request());
  transfer.request()->queue_.reset();
  fillLocked(queue);
}

void NetworkThread::collectDone() {
  int left = 0;
  while (CURLMsg* msg = curlCalls()->multi_info_read(multiOf(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = transfers_.find(msg->easy_handle);
    if (it == transfers_.end()) continue;
    // Copied out first, because the message does not survive the removal of its handle from the
    // multi handle.
    const CURLcode code = msg->data.result;
    auto transfer = std::move(it->second);
    transfers_.erase(it);
    curlCalls()->multi_remove_handle(multiOf(multi_), transfer->handle());
    auto result = transfer->complete(code);
    end(std::move(transfer), std::move(result));
  }
}

// One clock reading serves the whole pass. erase() returns the next entry, so the loop never
// advances an iterator that has been removed.
void NetworkThread::expireIdle() {
  const auto now = timeOutNow();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (!it->second->overdue(now)) {
      ++it;
      continue;
    }
    auto transfer = std::move(it->second);
    it = transfers_.erase(it);
    curlCalls()->multi_remove_handle(multiOf(multi_), transfer->handle());
    auto result = transfer->abandon(HttpError::kTimedOut, "timed out");
    end(std::move(transfer), std::move(result));
  }
}

// Hands the outcome over first and then frees the slot, so the queue's next request can start
// without waiting for the main thread to deliver this one.
void NetworkThread::end(std::unique_ptr<Transfer> transfer, HttpResult result) {
  if (auto waiter = transfer->waiter();
      waiter && waiter->offMainThread && AnswerGate::anyClosed()) {
    // A closed gate may hold the outcome, the caller's thread waiting on.
    RunLoop::main().post([request = transfer->request(), waiter, result = std::move(result)] {
      AnswerGate::deliver(request, [waiter, result] { waiter->signal(result); });
    });
  } else if (waiter) {
    // A caller blocked on the main thread has to be signalled from here: a task posted to the main
    // run loop could not run while that thread waits.
    waiter->signal(std::move(result));
  } else {
    // The outcome moves on, never copied: its body may be as large as the cap.
    RunLoop::main().post([request = transfer->request(), result = std::move(result)]() mutable {
      AnswerGate::deliver(request, [request, result = std::move(result)]() mutable {
        // Delivery comes first, so the request still counts as in flight until its result has been
        // handed over.
        request->deliverResult(std::move(result));
        releaseFlight(*request);
      });
    });
  }
  releaseSlot(*transfer);
}

}  // namespace platform
