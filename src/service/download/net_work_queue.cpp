/*
 * Runs attachment downloads through one shared HttpQueue and passes the drivers' reports on to
 * weakly held observers. A request is held both by the queue and by a separate list, and it stays
 * on that list until removeRequest or cancelAllRequests takes it off.
 */
#include "service/download/net_work_queue.h"

#include <algorithm>

#include "platform/net/http_request.h"

NetWorkQueue& NetWorkQueue::sharedInstance() {
  static NetWorkQueue* queue = new NetWorkQueue();  // lives as long as the process
  return *queue;
}

NetWorkQueue::NetWorkQueue() : queue_(kMaxConcurrentDownloads) {}

void NetWorkQueue::addRequest(std::shared_ptr<platform::HttpRequest> request) {
  if (!request) return;
  requests_.push_back(request);
  queue_.add(std::move(request));
}

// Only the list entry goes; the transfer itself is not stopped, so a caller that wants it ended
// cancels it as well.
void NetWorkQueue::removeRequest(const std::shared_ptr<platform::HttpRequest>& request) {
  std::erase(requests_, request);
}

void NetWorkQueue::cancelAllRequests() {
  // Callbacks are cleared before the queue cancels, so no owner hears of the cancellation.
  for (auto& request : requests_) request->clearCallbacksAndCancel();
  queue_.cancelAll(true);
  requests_.clear();
}

void NetWorkQueue::addObserver(std::weak_ptr<AttachmentDownloadObserver> observer) {
  observers_.push_back(std::move(observer));
}

// Expired observers are swept out in the same pass.
void NetWorkQueue::removeObserver(const AttachmentDownloadObserver* observer) {
  std::erase_if(observers_, [observer](const auto& weak) {
    auto live = weak.lock();
    return !live || live.get() == observer;
  });
}

// The strong references keep each observer alive through a round of reports, and observers may be
// added or removed meanwhile without disturbing the caller's loop. One removed during a round is
// still told in it.
std::vector<std::shared_ptr<AttachmentDownloadObserver>> NetWorkQueue::liveObservers() {
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  std::vector<std::shared_ptr<AttachmentDownloadObserver>> live;
  for (const auto& weak : observers_)
    if (auto observer = weak.lock()) live.push_back(std::move(observer));
  return live;
}

void NetWorkQueue::tellSizeKnown(AttachmentDownloadView& download, AttachmentRow row,
                                 const std::string& numberText) {
  for (const auto& observer : liveObservers())
    observer->attachmentDownloadSizeKnown(download, row, numberText);
}

void NetWorkQueue::tellProgress(AttachmentDownloadView& download,
                                const AttachmentProgressTexts& texts) {
  for (const auto& observer : liveObservers())
    observer->attachmentDownloadProgress(download, texts);
}
