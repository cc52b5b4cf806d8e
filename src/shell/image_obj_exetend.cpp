#include "shell/image_obj_exetend.h"

void ImageObjExetend::onSwitch() {
  section_ = !section_;
  setImage(section_ ? sectionImage_ : defaultImage_);
}
