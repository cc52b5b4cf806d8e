#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "manage/download_lists_screen.h"

namespace platform::device {
class MediaPlayer;
}

// The download manager "下载管理", one screen for the whole process: the
// library's and the messages' attachments are handed to it (getResouce),
// downloaded through the shared queue and listed under "正在下载" until
// complete, then under "已下载", where a tap opens the file by its
// extension (after the last ".", in any letter case): movies on the
// full-screen movie player, sounds in an audio player at volume 0.5 that
// this screen holds, PDF, Word and PowerPoint in KnowledgeWebViewController;
// a file gone from the disk is offered for download again. A swipe on any
// row deletes it: its transfer, its files and its record. A tap on a stopped
// download starts it again. Built, it settles what an earlier run left
// downloading and, with an agent signed in, resumes the rest. The no-data
// picture follows the list on show.
class KnowledgeDownloadViewController : public DownloadListsScreen {
 public:
  static constexpr const char* kFileGoneText = "文件已不存在,是否重新下载?";
  // What stands in a downloaded file's place is no file (a FIFO, a link, a
  // folder): it is left as it is.
  static constexpr const char* kNotAFileText = "文件无法打开:其位置上已不是普通文件";
  static constexpr const char* kDownloadAgainTitle = "重新下载";
  static constexpr float kAudioVolume = 0.5f;

  // Made, with its view, on first use (main thread); kept for the life of
  // the process.
  static std::shared_ptr<KnowledgeDownloadViewController> sharedInstance();

  // What opens a downloaded file of that name.
  enum class Opener { Movie, Audio, Document, Nothing };
  static Opener openerOf(const std::string& fileName);

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& table,
                             const platform::ui::IndexPath& path) override;
  void commitEditingStyle(platform::ui::TableView& table,
                          platform::ui::TableViewCellEditingStyle style,
                          const platform::ui::IndexPath& path) override;

  // Downloads a downloaded record's file again (its file gone), listed
  // under "正在下载", which is shown.
  void downloadAgain(const Resouce& downloaded);

  // The audio player of the last sound opened, while it is held.
  const std::shared_ptr<platform::device::MediaPlayer>& audioPlayer() const { return audioPlayer_; }

 protected:
  platform::ui::Rect listFrame() override;
  void listsChanged() override;

 private:
  void open(const Resouce& record);
  void stopAudio();

  std::shared_ptr<platform::device::MediaPlayer> audioPlayer_;
};
