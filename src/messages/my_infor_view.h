#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// One tile of the news and card menu: the picture above a 13-point caption
// in "3c2e1b", and a button over the whole tile that takes the tap.
class MyInforView : public platform::ui::View {
 public:
  static std::shared_ptr<MyInforView> make(const platform::ui::Rect& frame,
                                           const std::string& caption, const std::string& picture);

  const std::shared_ptr<platform::ui::ImageView>& imageV() const { return imageV_; }
  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<platform::ui::Button>& button() const { return button_; }

  using View::View;

 private:
  std::shared_ptr<platform::ui::ImageView> imageV_;
  std::shared_ptr<platform::ui::Label> titleL_;
  std::shared_ptr<platform::ui::Button> button_;
};
