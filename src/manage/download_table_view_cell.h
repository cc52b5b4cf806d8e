#pragma once

#include <memory>
#include <string>

#include "manage/knowledge_download_table_view_cell.h"
#include "platform/ui/button.h"

// The second download manager's row: the same parts and a pause and resume
// button at the right (selected while paused).
class DownloadTableViewCell : public KnowledgeDownloadTableViewCell {
 public:
  static std::shared_ptr<DownloadTableViewCell> fromInterfaceFile(
      std::string reuseIdentifier = "DownloadTableViewCell");
  explicit DownloadTableViewCell(std::string reuseIdentifier)
      : KnowledgeDownloadTableViewCell(std::move(reuseIdentifier)) {}

  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }

 private:
  std::shared_ptr<platform::ui::Button> button_;
};
