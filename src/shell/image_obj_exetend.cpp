/*
 * Flips a two-picture icon and redraws it from its stored state.
 */
#include "shell/image_obj_exetend.h"

void ImageObjExetend::onSwitch() {
  section_ = !section_;
  restoreImage();
}

void ImageObjExetend::restoreImage() {
  setImage(section_ ? sectionImage_ : defaultImage_);
}
