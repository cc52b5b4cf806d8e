#pragma once

#include <memory>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"
#include "policy/inquiry_support.h"

// One problem item ("问题件详情"): "5068" with the application's answer,
// which carries the chosen item's "itemId".
class BaoDanProblemViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;

  void setResouceDic(inquiry::SharedJson answer) { resouceDic_ = std::move(answer); }
  const inquiry::SharedJson& resouceDic() const { return resouceDic_; }
  const std::shared_ptr<platform::ui::Label>& huiXiaoL() const { return huiXiaoL_; }

 private:
  void buildInterface();

  inquiry::SharedJson resouceDic_ = inquiry::share(nlohmann::json::object());
  std::shared_ptr<platform::ui::Label> huiXiaoL_;
  kit::Requests requests_{*this};  // last: it goes first
};
