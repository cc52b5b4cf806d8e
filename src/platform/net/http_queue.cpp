/*
 * Passes requests to the one network thread together with a state object that tells this queue's
 * requests from those of others. The queue keeps no list itself: listing, counting and cancelling
 * all start from what the network thread reports for that state.
 */
#include "platform/net/http_queue.h"

#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"

namespace platform {

HttpQueue& HttpQueue::shared() {
  // Made on first use and never destroyed; NetworkThread::stop() ends what
  // it still holds.
  static HttpQueue* queue = new HttpQueue(4);
  return *queue;
}

HttpQueue::HttpQueue(int maxConcurrent) : state_(std::make_shared<QueueState>(maxConcurrent)) {
  NetworkThread::shared();  // constructed first, so that it outlives the queue
}

HttpQueue::~HttpQueue() {
  for (auto& request : requests()) {
    // The callbacks go first, so that nothing is left to report when the request is cancelled.
    request->clearCallbacks();
    NetworkThread::shared().cancel(request);
  }
}

void HttpQueue::add(std::shared_ptr<HttpRequest> request) {
  // freeze() succeeds once per request, so one that was already started is ignored here, as is
  // null.
  if (!request || !request->freeze()) return;
  NetworkThread::shared().enqueue(std::move(request), state_);
}

void HttpQueue::cancelAll(bool clearCallbacks) {
  // The loop runs over its own list, because on the main thread cancel() calls onFailed at once,
  // and that callback may add to this queue.
  for (auto& request : requests()) {
    if (clearCallbacks) {
      request->clearCallbacksAndCancel();
    } else {
      request->cancel();
    }
  }
}

int HttpQueue::maxConcurrent() const {
  return state_->maxConcurrent;
}

std::vector<std::shared_ptr<HttpRequest>> HttpQueue::requests() const {
  return NetworkThread::shared().requestsOf(*state_);
}

int HttpQueue::runningCount() const {
  return NetworkThread::shared().runningOf(*state_);
}

int HttpQueue::waitingCount() const {
  return NetworkThread::shared().waitingOf(*state_);
}

}  // namespace platform
