#pragma once

#include <memory>

#include "service/download/attachment_download_observer.h"

namespace platform {
class HttpRequest;
}
class NetWorkQueue;
class Resouce;

// The download manager, told when a download is complete, or can never
// be. Not owned.
class AttachmentDownloadViewDelegate {
 public:
  virtual ~AttachmentDownloadViewDelegate() = default;
  // The file is complete under its finished path; the manager marks the
  // record downloaded and moves its row.
  virtual void downloadDoneByResouce(const std::shared_ptr<Resouce>& /*resouce*/) {}
  // The download ended as failed for good: its name makes no file the
  // device can keep (a NUL byte, too long), or it is larger than a download
  // may be. The manager says so and drops the record.
  virtual void downloadFailedByResouce(const std::shared_ptr<Resouce>& /*resouce*/) {}
  // The place its partial or finished file goes was refused (a link, a
  // FIFO, a folder there): the cause is the device's, not the network's.
  // The record stays unfinished; a start once the place is sound goes on.
  virtual void downloadPlaceRefusedByResouce(const std::shared_ptr<Resouce>& resouce) {
    downloadStoppedByResouce(resouce);
  }
  // The transfer ended without the file (the network, an error answer): the
  // record stays unfinished with its partial file, and another start
  // continues it. The manager shows the row as stopped, to be tried again.
  virtual void downloadStoppedByResouce(const std::shared_ptr<Resouce>& /*resouce*/) {}
  // The file arrived twice, from the beginning, unlike the digest the
  // server gives of it: nothing of it is kept and the record stays
  // unfinished. The owner of the transfers leaves it stopped, for a start
  // that fetches it anew, and has that said.
  virtual void downloadCorruptByResouce(const std::shared_ptr<Resouce>& /*resouce*/) {}
};

// Drives the download of one attachment for one row of the download
// manager: builds the address from the record, hands a resumable file
// download to the shared queue, reports the row's texts to the queue's
// observers, records the file's size from the first answer, and tells its
// delegate when the file is complete.
//
// The finished file and the partial file lie where attachment_files.h says.
// Only an answer with a success status, of the size the server announced,
// becomes the finished file; any other answer is a failure and leaves no
// file behind. A resume the server answers with anything but the rest of
// the file announced starts once more from the beginning. Where the server
// gives the file's digest, the file becomes the finished file only when its
// bytes match it (checked off the main thread as they arrive); a mismatch
// drops the file and downloads it once more from the beginning, and a
// second mismatch is reported as corrupt. Every successful finish is
// reported, whether or not the row is on screen. A failure of the network
// or the server is logged and reported as stopped: the record stays
// unfinished and its partial file stays for a later resume. A file that
// could not be written or kept where it goes is reported as its place
// refused. A download that can never complete (see
// downloadFailedByResouce) is reported as failed, at the next turn of the
// run loop when it could not even start.
//
// The driver lives at least until its transfer has ended. Main thread only.
class AttachmentDownloadView : public std::enable_shared_from_this<AttachmentDownloadView> {
 public:
  // Takes the shared download queue.
  static std::shared_ptr<AttachmentDownloadView> create();

  NetWorkQueue& netWork() const { return netWork_; }
  // The record being downloaded; the driver writes its size into it.
  const std::shared_ptr<Resouce>& ressouces() const { return ressouces_; }
  const std::shared_ptr<platform::HttpRequest>& downloadRequest() const { return downloadRequest_; }
  // The last progress reported (0.0 to 1.0; not a number when unknown).
  float progressValue() const { return progressValue_; }
  AttachmentRow downloadIndex() const { return downloadIndex_; }
  std::shared_ptr<AttachmentDownloadViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AttachmentDownloadViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Starts, or resumes from its partial file, the download of the record
  // for that row. A transfer this driver still runs is dropped first. False
  // when nothing started (no record, or an id and name that make no file
  // name, which is then reported as failed).
  bool startDownloadResouce(std::shared_ptr<Resouce> resouce, AttachmentRow indexPath);
  // Whether a transfer started here is still under way (queued or running).
  bool isRunning() const { return running_; }
  // Cancels the transfer, if any, without reporting anything.
  void cancel() { dropRequest(); }
  // The row has moved; later reports name the new one.
  void updateIndex(AttachmentRow indexPath) { downloadIndex_ = indexPath; }

  // The transfer's reports (main thread).
  void setProgress(float progress);
  void requestDidReceiveResponseHeaders(platform::HttpRequest& request);
  void requestFinished(platform::HttpRequest& request);
  void requestFailed(platform::HttpRequest& request);

 private:
  AttachmentDownloadView();
  bool restart(std::shared_ptr<Resouce> resouce, AttachmentRow indexPath);
  void dropRequest();
  // Starts the record again from the beginning at the next turn of the run
  // loop, unless the download was cancelled or started anew meanwhile.
  void restartAfter(platform::HttpRequest& failed);
  void reportFailure();
  void reportStopped();
  void reportPlaceRefused();

  NetWorkQueue& netWork_;
  std::shared_ptr<Resouce> ressouces_;
  std::shared_ptr<platform::HttpRequest> downloadRequest_;
  float progressValue_ = 0;
  bool running_ = false;
  bool restarted_ = false;      // a refused resume started the file once more
  bool digestRetried_ = false;  // a file unlike its digest was fetched once more
  AttachmentRow downloadIndex_;
  std::weak_ptr<AttachmentDownloadViewDelegate> delegate_;
};
