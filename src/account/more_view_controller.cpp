#include "account/more_view_controller.h"

#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"

std::shared_ptr<MoreViewController> MoreViewController::make() {
  return std::make_shared<MoreViewController>();
}

void MoreViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("更多");
}

void MoreViewController::updateData(const nlohmann::json& info) {
  versionTitle_ = service::textValue(service::member(info, "versionTitle"));
}

void MoreViewController::checkVersion() {
  check_ = std::make_shared<VersionUpdateClass>();
  check_->setDelegate(sharedAs<MoreViewController>());
  check_->setAreUpdateNow(true);
  SharedInstance::sharedInstance().setNeedGrade(true);
  check_->checkVersion();
}
