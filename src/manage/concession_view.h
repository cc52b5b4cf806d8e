#pragma once

#include <memory>

#include "platform/ui/image_view.h"

// Told when a product group's header is tapped.
class ProductGroupDelegate {
 public:
  virtual ~ProductGroupDelegate() = default;
  virtual void onclicksection(int section) = 0;
};

// A product group's header on the commission product screen: the captions
// "税后应发" and "发放状态" with their values, and an arrow that shows
// whether the group is open. Each tap flips it and tells the delegate.
class ConcessionView : public platform::ui::ImageView {
 public:
  static constexpr int kContentTag = 11;
  static constexpr int kPayableTag = 20;
  static constexpr int kStateTag = 30;

  static std::shared_ptr<ConcessionView> initWithFrame(const platform::ui::Rect& frame);
  using ImageView::ImageView;

  // The header's content: the two captions, their values and a line.
  platform::ui::ViewPtr newView(const platform::ui::Rect& frame);
  void onclick();

  bool isOpen() const { return isOpen_; }
  int section() const { return section_; }
  void setSection(int section) { section_ = section; }
  void setDelegate(std::weak_ptr<ProductGroupDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<platform::ui::ImageView>& ImageViewObj() const { return arrow_; }

 private:
  bool isOpen_ = false;
  int section_ = 0;
  std::weak_ptr<ProductGroupDelegate> delegate_;
  std::shared_ptr<platform::ui::ImageView> arrow_;
};
