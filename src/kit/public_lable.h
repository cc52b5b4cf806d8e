#pragma once

#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A label with a thin line through the vertical middle of its text, for a
// struck-through old price: across the text only (measured in 12 points)
// when it is narrower than the label, else across the whole label.
class PublicLable : public platform::ui::Label {
 public:
  static std::shared_ptr<PublicLable> make(const platform::ui::Rect& frame);

  void setFrame(const platform::ui::Rect& frame) override;
  void layoutSubviews() override;
  void draw(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

  const std::shared_ptr<platform::ui::ImageView>& imagelineObj() const { return imagelineObj_; }

  explicit PublicLable(const platform::ui::Rect& frame) : Label(frame) {}

 private:
  void addline();
  // Puts the line across the text as it measures now.
  void placeLineOverText();

  std::shared_ptr<platform::ui::ImageView> imagelineObj_;
};
