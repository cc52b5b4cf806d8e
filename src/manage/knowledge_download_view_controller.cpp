#include "manage/knowledge_download_view_controller.h"

#include "service/download/attachment_download_view.h"

std::shared_ptr<KnowledgeDownloadViewController> KnowledgeDownloadViewController::sharedInstance() {
  static auto screen = std::make_shared<KnowledgeDownloadViewController>();
  return screen;
}

void KnowledgeDownloadViewController::reloadLeftTable() {
  ++leftTableReloads_;
}
