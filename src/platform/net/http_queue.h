#pragma once

#include <memory>
#include <vector>

namespace platform {

class HttpRequest;
struct QueueState;

// A queue of requests of which at most maxConcurrent transfer at once; the
// others wait in the order they were added. The failure of one request
// does not touch the others. Every queue's transfers share the one network
// thread.
class HttpQueue {
 public:
  // The shared queue of the request layer: at most 4 at once.
  static HttpQueue& shared();

  explicit HttpQueue(int maxConcurrent);
  // Cancels what is still queued or running, without callbacks.
  ~HttpQueue();
  HttpQueue(const HttpQueue&) = delete;
  HttpQueue& operator=(const HttpQueue&) = delete;

  void add(std::shared_ptr<HttpRequest> request);
  // Cancels every queued and running request (main thread). With
  // clearCallbacks, none of them reports anything.
  void cancelAll(bool clearCallbacks);

  int maxConcurrent() const;
  // Requests added and not yet ended on the network thread.
  std::vector<std::shared_ptr<HttpRequest>> requests() const;
  int runningCount() const;
  int waitingCount() const;

 private:
  std::shared_ptr<QueueState> state_;
};

}  // namespace platform
