#pragma once

#include <memory>
#include <vector>

#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

class AttachmentDownloadView;

// The download manager: the one screen of the process that lists the
// attachment downloads. The return to the foreground empties its drivers of
// running downloads and reloads its downloading list. For now it has only
// that list: the stored records still downloading (resouceDown "0"), read
// again for every question, one row a file name.
class KnowledgeDownloadViewController : public UINavigationExtends,
                                        public platform::ui::TableViewDataSource {
 public:
  // Made, with its view, on first use (main thread); kept for the life of
  // the process.
  static std::shared_ptr<KnowledgeDownloadViewController> sharedInstance();

  void viewDidLoad() override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  // The drivers of the downloads started in this process, in start order.
  std::vector<std::shared_ptr<AttachmentDownloadView>>& requestArr() { return requestArr_; }
  // The downloading list.
  const std::shared_ptr<platform::ui::TableView>& leftTableV() const { return leftTableV_; }

 private:
  std::vector<std::shared_ptr<AttachmentDownloadView>> requestArr_;
  std::shared_ptr<platform::ui::TableView> leftTableV_;
};
