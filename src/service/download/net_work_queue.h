#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_queue.h"
#include "service/download/attachment_download_observer.h"

namespace platform {
class HttpRequest;
}

// The one queue of attachment downloads: at most five transfer at once,
// the others wait in the order they were added; the failure of one does not
// touch the others. It keeps the list of downloads started through it
// (requests), which their owners take out again, and the observers that
// follow the rows of the running downloads. Main thread only.
class NetWorkQueue {
 public:
  static constexpr int kMaxConcurrentDownloads = 5;

  // Made on first use, never released.
  static NetWorkQueue& sharedInstance();

  // Starts the request as soon as fewer than five run, and lists it.
  void addRequest(std::shared_ptr<platform::HttpRequest> request);
  // The downloads started through the queue and not taken out yet.
  const std::vector<std::shared_ptr<platform::HttpRequest>>& requests() const { return requests_; }
  void removeRequest(const std::shared_ptr<platform::HttpRequest>& request);
  // The return to the foreground: every download of the queue is cancelled
  // without reporting anything, and the list is emptied. Partial files stay.
  void cancelAllRequests();

  int maxConcurrent() const { return queue_.maxConcurrent(); }
  int runningCount() const { return queue_.runningCount(); }
  int waitingCount() const { return queue_.waitingCount(); }

  // Observers are not owned; one that has gone is forgotten.
  void addObserver(std::weak_ptr<AttachmentDownloadObserver> observer);
  void removeObserver(const AttachmentDownloadObserver* observer);
  // The download drivers report their rows through these.
  void tellSizeKnown(AttachmentDownloadView& download, AttachmentRow row,
                     const std::string& numberText);
  void tellProgress(AttachmentDownloadView& download, const AttachmentProgressTexts& texts);

 private:
  NetWorkQueue();
  std::vector<std::shared_ptr<AttachmentDownloadObserver>> liveObservers();

  platform::HttpQueue queue_;
  std::vector<std::shared_ptr<platform::HttpRequest>> requests_;
  std::vector<std::weak_ptr<AttachmentDownloadObserver>> observers_;
};
