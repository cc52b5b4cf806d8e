#include "manage/knowledge_download_view_controller.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kit/alerts.h"
#include "manage/knowledge_web_view_controller.h"
#include "platform/device/media_player.h"
#include "platform/device/movie_player_view_controller.h"
#include "platform/foundation/local_file.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/download/attachment_files.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

std::shared_ptr<KnowledgeDownloadViewController> KnowledgeDownloadViewController::sharedInstance() {
  static const auto screen = [] {
    auto made = std::make_shared<KnowledgeDownloadViewController>();
    made->view();
    return made;
  }();
  return screen;
}

KnowledgeDownloadViewController::Opener KnowledgeDownloadViewController::openerOf(
    const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) return Opener::Nothing;
  std::string ext = fileName.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* movie : {"mov", "mp4", "mpv", "3gp"})
    if (ext == movie) return Opener::Movie;
  for (const char* sound : {"caf", "aif", "wav", "mp3"})
    if (ext == sound) return Opener::Audio;
  for (const char* document : {"pdf", "doc", "ppt"})
    if (ext == document) return Opener::Document;
  return Opener::Nothing;
}

void KnowledgeDownloadViewController::viewDidLoad() {
  DownloadListsScreen::viewDidLoad();
  // What an earlier run left downloading: a whole file is downloaded, the
  // rest goes on once an agent is signed in (the address names the agent).
  settleLeftDownloads();
  buildLists();
  if (!Resouce::owner().empty()) resumeLeftDownloads();
  listsChanged();
}

Rect KnowledgeDownloadViewController::listFrame() {
  const Rect screen = platform::ui::Screen::main().bounds();
  return Rect(0, kStripHeight, screen.width(), screen.height() - kStripHeight);
}

void KnowledgeDownloadViewController::listsChanged() {
  const bool downloadingShown = leftTableV_ && !leftTableV_->isHidden();
  const bool empty = downloadingShown ? downloadingRecords().empty() : downloadedRecords().empty();
  showNoData(empty);
}

void KnowledgeDownloadViewController::viewDidDisappear(bool animated) {
  DownloadListsScreen::viewDidDisappear(animated);
  // Left for good (popped), not only covered by a screen it opened.
  auto stack = navigationController();
  const bool onStack =
      stack &&
      std::find(stack->viewControllers().begin(), stack->viewControllers().end(),
                sharedAs<KnowledgeDownloadViewController>()) != stack->viewControllers().end();
  if (!onStack) stopAudio();
}

platform::ui::TableViewCellPtr KnowledgeDownloadViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<KnowledgeDownloadTableViewCell>(
      table.dequeueReusableCell("KnowledgeDownloadTableViewCell"));
  if (!cell) cell = KnowledgeDownloadTableViewCell::fromInterfaceFile();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const bool downloading = &table == leftTableV_.get();
  const auto records = downloading ? downloadingRecords() : downloadedRecords();
  if (path.row >= 0 && static_cast<size_t>(path.row) < records.size()) {
    if (downloading)
      fillDownloadingRow(*cell, *records[path.row]);
    else
      fillDownloadedRow(*cell, *records[path.row]);
  }
  return cell;
}

void KnowledgeDownloadViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                              const platform::ui::IndexPath& path) {
  if (&table == leftTableV_.get()) {
    downloadingRowTapped(path.row);
    return;
  }
  const auto records = downloadedRecords();
  if (path.row < 0 || static_cast<size_t>(path.row) >= records.size()) return;
  const auto& record = *records[path.row];
  // No length from the server: the size is unknown and the file suspect.
  if (record.resouceNumber == "0.000000") {
    kit::showAlert(kFileErrorText);
    return;
  }
  const auto file = attachmentFilePath(record);
  const auto there = file ? platform::openLocalFile(*file, platform::LocalAccess::kRead, UINT64_MAX)
                          : platform::LocalOpen{};
  if (file && !there.opened() && !there.missing) {
    // Something else stands in its place (a FIFO, a link, a folder): the
    // opener refused it and logged why; a download again could not put a
    // file there either.
    kit::showAlert(kNotAFileText);
    return;
  }
  if (!there.opened()) {
    // Removed from the disk behind the application's back: nothing to show.
    std::weak_ptr<KnowledgeDownloadViewController> weak =
        sharedAs<KnowledgeDownloadViewController>();
    kit::showConfirm(kFileGoneText,
                     [weak, record] {
                       if (auto self = weak.lock()) self->downloadAgain(record);
                     },
                     {.confirm = kDownloadAgainTitle, .cancel = "取消"});
    return;
  }
  open(record);
}

void KnowledgeDownloadViewController::downloadAgain(const Resouce& downloaded) {
  const auto records = downloadedRecords();
  const auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) {
    return r->resouceID == downloaded.resouceID;
  });
  if (found == records.end()) return;
  auto record = *found;
  record->resouceDown = "0";
  record->resouceStatus = "0";
  record->isFirst = "0";
  record->resouceNumber.clear();
  if (!Resouce::updateResouce(*record)) return;
  rightTableV_->reloadData();
  leftTableV_->reloadData();
  const auto downloading = downloadingRecords();
  for (size_t i = 0; i < downloading.size(); ++i)
    if (downloading[i]->resouceID == record->resouceID)
      startDriver(downloading[i], static_cast<int>(i));
  // The download is shown where it runs.
  RmObj_->OnclickCustomer(RmObj_->viewWithTag(1));
}

void KnowledgeDownloadViewController::open(const Resouce& record) {
  const auto file = attachmentFilePath(record);
  if (!file) return;
  switch (openerOf(record.resouceName)) {
    case Opener::Movie:
      stopAudio();
      // A video the player cannot play is a file that cannot be opened,
      // unless the player says why (its pictures are too large). Titled by
      // the attachment's name, not by the stored file's.
      platform::device::MoviePlayerViewController::present(
          *file, sharedAs<ViewController>(), true,
          [](const std::string& why) { kit::showAlertOr(why, kFileErrorText); },
          record.resouceName);
      break;
    case Opener::Audio:
      stopAudio();
      audioPlayer_ = platform::device::makeMediaPlayer();
      // A sound the player cannot play is a file that cannot be opened, as
      // for a video.
      audioPlayer_->setFailureHandler([] { kit::showAlert(kFileErrorText); });
      if (!audioPlayer_->open(*file)) {
        kit::showAlert(kFileErrorText);
        break;
      }
      audioPlayer_->setVolume(kAudioVolume);
      audioPlayer_->play();
      break;
    case Opener::Document: {
      stopAudio();
      auto viewer = std::make_shared<KnowledgeWebViewController>();
      viewer->setResouce(std::make_shared<Resouce>(record));
      if (auto stack = navigationController()) stack->pushViewController(viewer, true);
      break;
    }
    case Opener::Nothing:
      break;
  }
}

void KnowledgeDownloadViewController::stopAudio() {
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_.reset();
}

bool KnowledgeDownloadViewController::canEditRowAtIndexPath(platform::ui::TableView&,
                                                            const platform::ui::IndexPath&) {
  return true;  // downloaded, downloading or stopped alike
}

void KnowledgeDownloadViewController::commitEditingStyle(
    platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
    const platform::ui::IndexPath& path) {
  if (style != platform::ui::TableViewCellEditingStyle::Delete) return;
  deleteRow(table, path.row);
}
