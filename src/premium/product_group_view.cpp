/*
 * A tappable section header with a label at the left and a sign image placed by the screen's
 * width. A tap picks the sign from isOpen_ and then reports the section to the delegate; isOpen_
 * itself is not changed here.
 */
#include "premium/product_group_view.h"

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

ProductGroupView::ProductGroupView(const Rect& frame) : ImageView(frame) {
  const double height = frame.height();
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  productTypeCodelabel_ = std::make_shared<platform::ui::Label>(Rect(10, 0, 200, height));
  productTypeCodelabel_->setTextAlignment(platform::ui::TextAlignment::Left);
  addSubview(productTypeCodelabel_);
  ImageViewObj_ = std::make_shared<platform::ui::ImageView>(Rect(screenWidth - 40, 17, 10, 10));
  addSubview(ImageViewObj_);
  // Must follow the creation of ImageViewObj_, which setSign writes to.
  setSign("OpenCell");
  setUserInteractionEnabled(true);
}

std::shared_ptr<ProductGroupView> ProductGroupView::make(const Rect& frame) {
  auto header = std::make_shared<ProductGroupView>(frame);
  // The constructor has no shared pointer to itself yet, so the tap is wired here and a header
  // built directly lacks it. A strong capture would make the header own itself through its
  // recognizer.
  std::weak_ptr<ProductGroupView> weak = header;
  header->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [weak](platform::ui::GestureRecognizer&) {
        if (auto me = weak.lock()) me->onclick();
      }));
  return header;
}

void ProductGroupView::setSign(const std::string& name) {
  signName_ = name;
  ImageViewObj_->setImage(platform::ui::Image::named(name));
}

void ProductGroupView::onclick() {
  setSign(isOpen_ ? "OpenCell" : "CloseCell");
  if (auto list = delegate_.lock()) list->onclicksection(section_);
}
