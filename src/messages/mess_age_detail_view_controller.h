#pragma once

#include <nlohmann/json.hpp>

#include "kit/ui_navigation_extends.h"

// One message, "消息详情": its push time and whole text on a card and, below
// it, a link per attachment that hands the attachment to the download
// manager and opens it; the bar button opens the manager directly.
class MessAgeDetailViewController : public UINavigationExtends {
 public:
  static constexpr const char* kDownloadIcon = "知识库_下载.png";

  const nlohmann::json& resouceDic() const { return resouceDic_; }
  void setResouceDic(nlohmann::json message) { resouceDic_ = std::move(message); }

  void viewDidLoad() override;
  void onDownloadBtn();
  // The attachment of the link (tag 1 is the first).
  void onclickdownAttachment(int64_t tag);

 private:
  nlohmann::json resouceDic_ = nlohmann::json::object();
};
