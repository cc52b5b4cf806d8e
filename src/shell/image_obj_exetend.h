#pragma once

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

// A tab-bar icon with two pictures that trade places at every switch: the
// default picture while the switch is off (as made), the section picture
// while it is on.
class ImageObjExetend : public platform::ui::ImageView {
 public:
  using ImageView::ImageView;

  // Flips the switch and shows the picture of the new state.
  // Shows the image of the current state again (drops a mark laid over it).
  void restoreImage();
  void onSwitch();

  bool ImageObjsection() const { return section_; }
  void setImageObjsection(bool on) { section_ = on; }
  const platform::ui::ImagePtr& ImageObjdefaultname() const { return defaultImage_; }
  void setImageObjdefaultname(platform::ui::ImagePtr image) { defaultImage_ = std::move(image); }
  const platform::ui::ImagePtr& ImageObjsectionname() const { return sectionImage_; }
  void setImageObjsectionname(platform::ui::ImagePtr image) { sectionImage_ = std::move(image); }

 private:
  bool section_ = false;
  platform::ui::ImagePtr defaultImage_;
  platform::ui::ImagePtr sectionImage_;
};
