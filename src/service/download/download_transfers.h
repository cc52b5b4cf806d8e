#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "service/download/attachment_download_observer.h"
#include "service/download/attachment_download_view.h"

class Resouce;

// Where an attachment's download is.
enum class TransferPhase {
  kNone,     // no record of it
  kWaiting,  // started, no answer yet (or queued behind others)
  kRunning,  // the file is arriving
  kPaused,   // stopped by the agent (resouceStatus "1")
  kStopped,  // the transfer ended without the file; a start goes on
  kDone,     // downloaded
};

// The reason of a download whose file could not be saved where it goes.
inline constexpr const char* kSaveRefusedText = "无法保存文件";

// What every view of a download shows.
struct TransferState {
  TransferPhase phase = TransferPhase::kNone;
  // 0.0 to 1.0: the last report while under way, else the share of the
  // partial file in the size the server announced; not a number when the
  // report knew no length.
  float progress = 0;
  // Why a stopped download stopped, when the cause is the device's
  // (kSaveRefusedText); "" otherwise.
  std::string reason;
  bool underWay() const {
    return phase == TransferPhase::kWaiting || phase == TransferPhase::kRunning;
  }
};

// Told on the main thread of every change of a transfer's state.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // The phase changed (started, paused, stopped, finished, failed, cancelled);
  // the record is already stored as the new phase has it.
  virtual void transferChanged(const std::string& /*resouceID*/, const TransferState& /*state*/) {}
  // A transfer under way reported its progress.
  virtual void transferProgress(const std::string& /*resouceID*/, const TransferState& /*state*/) {}
};

// The one owner of the live state of every attachment download: each
// download manager and attachment link asks it and acts through it, and no
// view keeps a transfer or a driver of its own. A transfer belongs to the
// sign-in it was made under: when the agent signed in changes (a sign-out
// included) every transfer is cancelled and forgotten; the records stay for
// their agent's next sign-in.
//
// The state is the download record (downloaded, paused) and the transfer
// under way for it, if any. The record is stored before the observers hear
// of a change, so a view that reads at any moment, even while being told,
// finds the download where it is. A finished download's record becomes
// downloaded (resouceDown "1", resouceStatus "0"); one that can never
// complete loses its record and the failure listener says so; one that
// ended without the file stays, stopped, with its partial file (and, when
// the place its file goes was refused, the reason kSaveRefusedText); one whose
// file arrived twice unlike its digest stays, stopped, with nothing of the
// file kept, and the corrupt listener says so.
// Main thread only.
class DownloadTransfers : public AttachmentDownloadViewDelegate,
                          public AttachmentDownloadObserver,
                          public std::enable_shared_from_this<DownloadTransfers> {
 public:
  // Made on first use, never released.
  static DownloadTransfers& shared();

  // The state of the signed-in agent's download of that attachment.
  TransferState stateOf(const std::string& resouceID);
  TransferState stateOf(const Resouce& record);
  bool isUnderWay(const std::string& resouceID) { return stateOf(resouceID).underWay(); }

  // Starts the record's download, or goes on with its partial file; a
  // paused one is resumed (resouceStatus "0" stored). A transfer already
  // under way goes on untouched. False when nothing started.
  bool start(const std::shared_ptr<Resouce>& record);
  // Pauses the download: resouceStatus "1" stored, its transfer cancelled.
  void pause(const std::string& resouceID);
  // Cancels the download's transfer without reporting it and forgets it
  // (its record deleted or about to be).
  void cancel(const std::string& resouceID);
  // Keeps an idle driver for the record, to be started later.
  void prepare(const std::string& resouceID);

  // The driver of the record's download, if one was made under this
  // sign-in; the drivers of records still downloading, in the order they
  // were made.
  std::shared_ptr<AttachmentDownloadView> driverOf(const std::string& resouceID);
  std::vector<std::shared_ptr<AttachmentDownloadView>> drivers();

  // After a sign-in or a sign-out: the transfers of an agent no longer
  // signed in are cancelled and forgotten. Every call checks it too.
  void followOwner();

  // Observers are not owned; one that has gone is forgotten.
  void addObserver(std::weak_ptr<TransferObserver> observer);
  // Told of a download that failed for good, after its record went.
  void setFailureListener(std::function<void(const Resouce&)> listener) {
    failureListener_ = std::move(listener);
  }
  // Told of a download whose file arrived twice unlike its digest, after
  // its record was left stopped.
  void setCorruptListener(std::function<void(const Resouce&)> listener) {
    corruptListener_ = std::move(listener);
  }

  // The drivers' reports.
  void downloadDoneByResouce(const std::shared_ptr<Resouce>& resouce) override;
  void downloadFailedByResouce(const std::shared_ptr<Resouce>& resouce) override;
  void downloadStoppedByResouce(const std::shared_ptr<Resouce>& resouce) override;
  void downloadPlaceRefusedByResouce(const std::shared_ptr<Resouce>& resouce) override;
  void downloadCorruptByResouce(const std::shared_ptr<Resouce>& resouce) override;
  void attachmentDownloadSizeKnown(AttachmentDownloadView& download, AttachmentRow row,
                                   const std::string& numberText) override;
  void attachmentDownloadProgress(AttachmentDownloadView& download,
                                  const AttachmentProgressTexts& texts) override;

 private:
  DownloadTransfers() = default;
  struct Entry {
    std::shared_ptr<AttachmentDownloadView> driver;
    bool answered = false;  // the transfer under way has reported
  };
  Entry* entryOf(const std::string& resouceID);
  Entry& entryFor(const std::string& resouceID);
  // The stored record, still downloading, of a transfer that ended and whose
  // entry is taken; none when there is no such entry or record.
  std::shared_ptr<Resouce> endedRecord(const std::shared_ptr<Resouce>& resouce);
  // The entry of the driver that reported on the record goes, its transfer
  // let go; false when no entry has that driver (cancelled, or made under
  // another sign-in).
  bool takeEntry(const std::shared_ptr<Resouce>& resouce);
  // The driver's transfer leaves the queue's list; the entry stays.
  void letGo(Entry& entry);
  // The transfer of the driver that reported on the record ended without
  // the file: it is let go and its state told; false when no entry has
  // that driver (cancelled, or made under another sign-in).
  bool tellStopped(const std::shared_ptr<Resouce>& resouce);
  void tellChanged(const std::string& resouceID);

  std::string agent_;
  std::vector<std::pair<std::string, Entry>> entries_;  // in the order made
  // The stopped downloads whose place was refused, and why (this sign-in's).
  std::map<std::string, std::string> reasons_;
  std::vector<std::weak_ptr<TransferObserver>> observers_;
  std::function<void(const Resouce&)> failureListener_;
  std::function<void(const Resouce&)> corruptListener_;
};
