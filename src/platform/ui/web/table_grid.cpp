#include "platform/ui/web/table_grid.h"

#include <algorithm>

namespace platform::ui {

size_t TableGrid::beginRow() {
  ++rows_;
  column_ = 0;
  taken_.assign(spanLeft_.size(), false);
  for (size_t c = 0; c < spanLeft_.size(); ++c) {
    if (spanLeft_[c] == 0) continue;
    taken_[c] = true;
    --spanLeft_[c];
  }
  return width_;
}

TableGrid::Placed TableGrid::placeCell(size_t colspan, size_t rowspan, size_t affordable) {
  Placed placed;
  if (rows_ == 0) {
    // A cell before any row: the row it implies costs the width so far.
    if (width_ > affordable) return placed;
    affordable -= width_;
    placed.added += beginRow();
  }
  while (column_ < taken_.size() && taken_[column_]) ++column_;
  // The grid widens by what the cell reaches past the widest row, for every
  // row there is.
  const size_t free = column_ < width_ ? width_ - column_ : 0;
  const size_t widening = affordable / rows_;
  if (column_ >= width_ && widening == 0) return placed;
  colspan = std::clamp<size_t>(colspan, 1, free + widening);
  const size_t end = column_ + colspan;
  if (end > width_) {
    placed.added += (end - width_) * rows_;
    width_ = end;
  }
  if (spanLeft_.size() < end) {
    spanLeft_.resize(end, 0);
    taken_.resize(end, false);
  }
  for (size_t c = column_; c < end; ++c) {
    taken_[c] = true;
    spanLeft_[c] = std::max(spanLeft_[c], rowspan > 0 ? rowspan - 1 : 0);
  }
  column_ = end;
  placed.ok = true;
  placed.colspan = colspan;
  return placed;
}

}  // namespace platform::ui
