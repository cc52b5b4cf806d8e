#pragma once

#include <memory>

#include "kit/product_group_delegate.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A section header of the calculable product list: the product type's
// caption and an open/close sign on the section's background piece. A tap
// turns the sign ("CloseCell" while open, "OpenCell" while closed) and
// tells the list which section to open or close.
class ProductGroupView : public platform::ui::ImageView {
 public:
  explicit ProductGroupView(const platform::ui::Rect& frame);
  static std::shared_ptr<ProductGroupView> make(const platform::ui::Rect& frame);

  void onclick();

  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  int section() const { return section_; }
  void setSection(int section) { section_ = section; }
  std::shared_ptr<ProductGroupDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProductGroupDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::Label>& productTypeCodelabel() const {
    return productTypeCodelabel_;
  }
  const std::shared_ptr<platform::ui::ImageView>& ImageViewObj() const { return ImageViewObj_; }
  // The sign's picture name.
  const std::string& signName() const { return signName_; }

 private:
  void setSign(const std::string& name);

  bool isOpen_ = false;
  int section_ = 0;
  std::weak_ptr<ProductGroupDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> productTypeCodelabel_;
  std::shared_ptr<platform::ui::ImageView> ImageViewObj_;
  std::string signName_;
};
