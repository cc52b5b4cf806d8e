/*
 * Moves the left edge of resting and edited text by one shared rule: with tapp at 30, a field 200
 * wide leaves 170.
 */
#include "kit/my_text_filed.h"

using platform::ui::Rect;

namespace {
Rect inset(const Rect& bounds, int64_t tapp) {
  const double left = tapp == 0 ? 8 : static_cast<int32_t>(tapp);
  return Rect(bounds.x() + left, bounds.y(), bounds.width() - left, bounds.height());
}
}  // namespace

Rect MYTextFiled::textRectForBounds(const Rect& bounds) const {
  return inset(bounds, tapp_);
}

Rect MYTextFiled::editingRectForBounds(const Rect& bounds) const {
  return inset(bounds, tapp_);
}
