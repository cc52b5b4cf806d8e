#include "messages/attachment_hand_over.h"

#include <algorithm>

#include "manage/knowledge_download_view_controller.h"
#include "service/download/attachment_download_view.h"

void handAttachmentToDownloadManager(Resouce record) {
  const auto stored = Resouce::findAllResouce().value_or(Resouce::List());
  if (std::any_of(stored.begin(), stored.end(),
                  [&](const auto& r) { return r && r->resouceID == record.resouceID; }))
    return;
  record.resouceStatus = "0";
  record.resouceDown = "0";
  record.isFirst = "0";
  if (!Resouce::addResouce(record)) return;
  const auto downloading = Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  auto driver = AttachmentDownloadView::create();
  manager->requestArr().push_back(driver);
  const int row = static_cast<int>(downloading.size()) - 1;
  if (manager->leftTableV()) manager->leftTableV()->reloadData();
  driver->startDownloadResouce(std::make_shared<Resouce>(record), {0, std::max(row, 0)});
}

void showDownloadManager(platform::ui::NavigationController& stack) {
  stack.pushViewController(KnowledgeDownloadViewController::sharedInstance(), true);
}
