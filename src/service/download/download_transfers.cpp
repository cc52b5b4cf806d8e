#include "service/download/download_transfers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/foundation/local_file.h"
#include "service/data/resouce.h"
#include "service/download/attachment_files.h"
#include "service/download/net_work_queue.h"

namespace {

// The share of the partial file in the size the server announced (0 with
// no size or no partial file).
float partialShare(const Resouce& record) {
  const double size = std::atof(record.resouceNumber.c_str());
  if (!(size > 0)) return 0;
  const auto partial = attachmentPartialFilePath(record);
  const auto bytes = partial ? platform::localFileSize(*partial, UINT64_MAX) : std::nullopt;
  if (!bytes) return 0;
  return static_cast<float>(std::min(1.0, static_cast<double>(*bytes) / size));
}

std::shared_ptr<Resouce> storedRecord(const std::string& resouceID) {
  for (auto& record : Resouce::findAllResouce().value_or(Resouce::List()))
    if (record && record->resouceID == resouceID) return record;
  return nullptr;
}

// The row of the record in the downloading list (0 when not listed).
int downloadingRow(const std::string& resouceID) {
  const auto downloading = Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
  for (size_t i = 0; i < downloading.size(); ++i)
    if (downloading[i]->resouceID == resouceID) return static_cast<int>(i);
  return 0;
}

}  // namespace

DownloadTransfers& DownloadTransfers::shared() {
  // Lives as long as the process, as the queue its drivers use.
  static auto* held = [] {
    auto made = std::shared_ptr<DownloadTransfers>(new DownloadTransfers());
    made->agent_ = Resouce::owner();
    NetWorkQueue::sharedInstance().addObserver(made);
    return new std::shared_ptr<DownloadTransfers>(std::move(made));
  }();
  return **held;
}

DownloadTransfers::Entry* DownloadTransfers::entryOf(const std::string& resouceID) {
  for (auto& [id, entry] : entries_)
    if (id == resouceID) return &entry;
  return nullptr;
}

DownloadTransfers::Entry& DownloadTransfers::entryFor(const std::string& resouceID) {
  if (auto* entry = entryOf(resouceID)) return *entry;
  Entry made;
  made.driver = AttachmentDownloadView::create();
  made.driver->setDelegate(weak_from_this());
  entries_.emplace_back(resouceID, std::move(made));
  return entries_.back().second;
}

void DownloadTransfers::followOwner() {
  const std::string owner = Resouce::owner();
  if (owner == agent_) return;
  agent_ = owner;
  // The transfers of the agent who left end with his sign-in.
  for (auto& [id, entry] : entries_) {
    letGo(entry);
    entry.driver->cancel();
  }
  entries_.clear();
  reasons_.clear();
}

TransferState DownloadTransfers::stateOf(const std::string& resouceID) {
  followOwner();
  const auto record = storedRecord(resouceID);
  return record ? stateOf(*record) : TransferState{};
}

TransferState DownloadTransfers::stateOf(const Resouce& record) {
  followOwner();
  TransferState state;
  if (record.resouceDown == "1") {
    state.phase = TransferPhase::kDone;
    state.progress = 1;
    return state;
  }
  if (auto* entry = entryOf(record.resouceID); entry && entry->driver->isRunning()) {
    state.phase = entry->answered ? TransferPhase::kRunning : TransferPhase::kWaiting;
    state.progress = entry->answered ? entry->driver->progressValue() : partialShare(record);
    return state;
  }
  state.phase = record.resouceStatus == "1" ? TransferPhase::kPaused : TransferPhase::kStopped;
  if (const auto why = reasons_.find(record.resouceID);
      why != reasons_.end() && state.phase == TransferPhase::kStopped)
    state.reason = why->second;
  // A place refused holds no part of the file, and is not looked at again
  // until the download is asked again.
  if (state.reason.empty()) state.progress = partialShare(record);
  return state;
}

bool DownloadTransfers::start(const std::shared_ptr<Resouce>& record) {
  followOwner();
  if (!record || record->resouceDown != "0") return false;
  auto& entry = entryFor(record->resouceID);
  if (entry.driver->isRunning()) return true;
  if (record->resouceStatus != "0") {
    record->resouceStatus = "0";
    Resouce::updateResouce(*record);
  }
  entry.answered = false;
  reasons_.erase(record->resouceID);  // asked again: the place may be sound now
  // Kept by the entry: the driver may report (and the entries change)
  // before the start returns.
  const auto driver = entry.driver;
  const bool started = driver->startDownloadResouce(record, {0, downloadingRow(record->resouceID)});
  tellChanged(record->resouceID);
  return started;
}

void DownloadTransfers::pause(const std::string& resouceID) {
  followOwner();
  const auto record = storedRecord(resouceID);
  if (!record || record->resouceDown != "0") return;
  if (auto* entry = entryOf(resouceID)) {
    letGo(*entry);
    entry->driver->cancel();
  }
  record->resouceStatus = "1";
  Resouce::updateResouce(*record);
  tellChanged(resouceID);
}

void DownloadTransfers::cancel(const std::string& resouceID) {
  followOwner();
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [&](const auto& held) { return held.first == resouceID; });
  if (found == entries_.end()) return;
  const auto driver = found->second.driver;
  letGo(found->second);
  entries_.erase(found);
  reasons_.erase(resouceID);
  driver->cancel();
  tellChanged(resouceID);
}

void DownloadTransfers::prepare(const std::string& resouceID) {
  followOwner();
  entryFor(resouceID);
}

std::shared_ptr<AttachmentDownloadView> DownloadTransfers::driverOf(const std::string& resouceID) {
  followOwner();
  auto* entry = entryOf(resouceID);
  return entry ? entry->driver : nullptr;
}

std::vector<std::shared_ptr<AttachmentDownloadView>> DownloadTransfers::drivers() {
  followOwner();
  // Those of records still downloading (a record deleted meanwhile has none).
  const auto downloading = Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
  std::vector<std::shared_ptr<AttachmentDownloadView>> all;
  for (const auto& [id, entry] : entries_)
    if (std::any_of(downloading.begin(), downloading.end(),
                    [&](const auto& record) { return record->resouceID == id; }))
      all.push_back(entry.driver);
  return all;
}

std::shared_ptr<Resouce> DownloadTransfers::endedRecord(const std::shared_ptr<Resouce>& resouce) {
  followOwner();
  // Unless cancelled, or made under another sign-in.
  if (!resouce || !takeEntry(resouce)) return nullptr;
  auto record = storedRecord(resouce->resouceID);
  return record && record->resouceDown == "0" ? record : nullptr;
}

bool DownloadTransfers::takeEntry(const std::shared_ptr<Resouce>& resouce) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& held) {
    return held.first == resouce->resouceID && held.second.driver->ressouces() == resouce;
  });
  if (found == entries_.end()) return false;
  letGo(found->second);
  entries_.erase(found);
  return true;
}

void DownloadTransfers::letGo(Entry& entry) {
  if (entry.driver->downloadRequest())
    NetWorkQueue::sharedInstance().removeRequest(entry.driver->downloadRequest());
}

void DownloadTransfers::addObserver(std::weak_ptr<TransferObserver> observer) {
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  observers_.push_back(std::move(observer));
}

void DownloadTransfers::tellChanged(const std::string& resouceID) {
  const auto state = stateOf(resouceID);
  const auto observers = observers_;  // one may come or go while told
  for (const auto& weak : observers)
    if (auto observer = weak.lock()) observer->transferChanged(resouceID, state);
}

void DownloadTransfers::downloadDoneByResouce(const std::shared_ptr<Resouce>& resouce) {
  const auto record = endedRecord(resouce);
  if (!record) return;
  const std::string id = record->resouceID;
  record->resouceDown = "1";
  record->resouceStatus = "0";  // nothing left to pause
  Resouce::updateResouce(*record);
  tellChanged(id);
}

void DownloadTransfers::downloadFailedByResouce(const std::shared_ptr<Resouce>& resouce) {
  const auto record = endedRecord(resouce);
  if (!record) return;
  const std::string id = record->resouceID;
  // Nothing would ever complete it: no record is left waiting at 0 %.
  Resouce::deleteResouce(*record);
  tellChanged(id);
  if (failureListener_) failureListener_(*record);
}

bool DownloadTransfers::tellStopped(const std::shared_ptr<Resouce>& resouce) {
  followOwner();
  if (!resouce) return false;
  auto* entry = entryOf(resouce->resouceID);
  if (!entry || entry->driver->ressouces() != resouce) return false;
  letGo(*entry);
  entry->answered = false;
  tellChanged(resouce->resouceID);
  return true;
}

void DownloadTransfers::downloadStoppedByResouce(const std::shared_ptr<Resouce>& resouce) {
  tellStopped(resouce);
}

void DownloadTransfers::downloadPlaceRefusedByResouce(const std::shared_ptr<Resouce>& resouce) {
  // The record stays, stopped, saying why: a tap once the place is sound
  // downloads it.
  if (resouce) reasons_[resouce->resouceID] = kSaveRefusedText;
  if (!tellStopped(resouce) && resouce) reasons_.erase(resouce->resouceID);
}

void DownloadTransfers::downloadCorruptByResouce(const std::shared_ptr<Resouce>& resouce) {
  // The record stays, stopped: the agent deletes it, or a tap downloads it
  // anew from the beginning.
  if (!tellStopped(resouce)) return;
  const auto record = storedRecord(resouce->resouceID);
  if (record && corruptListener_) corruptListener_(*record);
}

void DownloadTransfers::attachmentDownloadSizeKnown(AttachmentDownloadView&, AttachmentRow,
                                                    const std::string&) {
  // The driver has stored the size in the record, whose readers follow it.
}

void DownloadTransfers::attachmentDownloadProgress(AttachmentDownloadView& download,
                                                   const AttachmentProgressTexts&) {
  if (!download.ressouces()) return;
  const std::string id = download.ressouces()->resouceID;
  auto* entry = entryOf(id);
  if (!entry || entry->driver.get() != &download || !download.isRunning()) return;
  if (!entry->answered) {
    entry->answered = true;
    tellChanged(id);
    return;
  }
  TransferState state;
  state.phase = TransferPhase::kRunning;
  state.progress = download.progressValue();
  const auto observers = observers_;
  for (const auto& weak : observers)
    if (auto observer = weak.lock()) observer->transferProgress(id, state);
}
