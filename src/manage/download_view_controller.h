#pragma once

#include <memory>

#include "manage/download_lists_screen.h"

namespace platform::ui {
class Control;
}

// The second download manager, made once at start-up: the same two lists,
// with a pause and resume button on each downloading row. At start it
// prepares an idle driver for every unfinished record. The button shows
// and acts on the download's one state, wherever it was started: while it
// is under way it pauses (resouceStatus "1" stored, the transfer
// cancelled), otherwise it resumes (resouceStatus "0" stored, the partial
// file continued). A tap on a downloading row not under way starts it
// again; rows open nothing and cannot be deleted.
class DownloadViewController : public DownloadListsScreen {
 public:
  // Made, with its view, on the first call (main thread).
  static std::shared_ptr<DownloadViewController> sharedInstance();

  void viewDidLoad() override;
  // The button of a downloading row (tag: its row + 1).
  void onButton(platform::ui::Control& button);
  // A stopped download's row says "下载中断,点击重试": a tap starts it again,
  // as on the other manager. Downloaded rows open nothing.
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

 protected:
  platform::ui::Rect listFrame() override;
};
