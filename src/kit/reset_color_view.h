#pragma once

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

// A view painted in two bands: "#e1e1e1" down to the bottom edge of the
// label `lastL`, "#faf9f7" below it (the whole view without a label).
class ResetColorView : public platform::ui::View {
 public:
  using View::View;

  const std::shared_ptr<platform::ui::Label>& lastL() const { return lastL_; }
  void setLastL(std::shared_ptr<platform::ui::Label> label);

  void draw(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

 private:
  std::shared_ptr<platform::ui::Label> lastL_;
};
