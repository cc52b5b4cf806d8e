/*
 * Builds empty-state descriptions: both looks start from the blank one, whose tagCount of 0 builds
 * no view, and fill in their texts and tagCount.
 */
#include "kit/alert_object.h"

std::shared_ptr<AlertObject> AlertObject::showImagetitle(std::string title, std::string context) {
  auto obj = defaultObj();
  obj->title = std::move(title);
  obj->context = std::move(context);
  obj->tagCount = kPictureLook;
  return obj;
}

std::shared_ptr<AlertObject> AlertObject::showlabelContext(std::string context) {
  auto obj = defaultObj();
  obj->context = std::move(context);
  obj->tagCount = kTextLook;
  return obj;
}

std::shared_ptr<AlertObject> AlertObject::defaultObj() {
  return std::make_shared<AlertObject>();
}
