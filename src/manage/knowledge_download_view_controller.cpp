#include "manage/knowledge_download_view_controller.h"

#include "platform/ui/screen.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_view.h"

namespace {

Resouce::List downloading() {
  return Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
}

}  // namespace

std::shared_ptr<KnowledgeDownloadViewController> KnowledgeDownloadViewController::sharedInstance() {
  static const auto screen = [] {
    auto made = std::make_shared<KnowledgeDownloadViewController>();
    made->view();
    return made;
  }();
  return screen;
}

void KnowledgeDownloadViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("下载管理");
  const auto screen = platform::ui::Screen::main().bounds();
  leftTableV_ = std::make_shared<platform::ui::TableView>(
      platform::ui::Rect(0, 0, screen.width(), screen.height() - 64));
  leftTableV_->setDataSource(sharedAs<KnowledgeDownloadViewController>());
  view()->addSubview(leftTableV_);
}

int KnowledgeDownloadViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(downloading().size());
}

platform::ui::TableViewCellPtr KnowledgeDownloadViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  const auto records = downloading();
  auto cell = table.dequeueReusableCell("KnowledgeDownloadTableViewCell");
  if (!cell)
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "KnowledgeDownloadTableViewCell");
  if (path.row >= 0 && static_cast<size_t>(path.row) < records.size())
    cell->textLabel()->setText(records[path.row]->resouceName);
  return cell;
}
