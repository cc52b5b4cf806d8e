#pragma once

#include <cstdint>

#include "platform/ui/text_field.h"

// A text field whose text starts `tapp` points from its left edge (8 when
// tapp is 0): the sign-in fields leave room for their icon.
class MYTextFiled : public platform::ui::TextField {
 public:
  using TextField::TextField;

  int64_t tapp() const { return tapp_; }
  void setTapp(int64_t tapp) {
    tapp_ = tapp;
    setNeedsLayout();
  }

  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds) const override;
  platform::ui::Rect editingRectForBounds(const platform::ui::Rect& bounds) const override;

 private:
  int64_t tapp_ = 0;
};
