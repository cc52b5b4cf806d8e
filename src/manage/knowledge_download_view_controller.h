#pragma once

#include <memory>
#include <vector>

#include "shell/ui_navigation_extends.h"

class AttachmentDownloadView;

// The download manager: the one screen of the process that lists the
// attachment downloads. The return to the foreground empties its drivers
// of running downloads and reloads its downloading list. For now it holds
// the drivers and no lists.
class KnowledgeDownloadViewController : public UINavigationExtends {
 public:
  // Made on first use (main thread), kept for the life of the process.
  static std::shared_ptr<KnowledgeDownloadViewController> sharedInstance();

  // The drivers of the downloads started in this process, in start order.
  std::vector<std::shared_ptr<AttachmentDownloadView>>& requestArr() { return requestArr_; }
  // Reads the downloading list again.
  void reloadLeftTable();
  int leftTableReloadCount() const { return leftTableReloads_; }

 private:
  std::vector<std::shared_ptr<AttachmentDownloadView>> requestArr_;
  int leftTableReloads_ = 0;
};
