/*
 * Gives tables and spacer rows the look of separate cards with gaps between them.
 */
#include "products/product_rows.h"

#include <memory>

namespace product_rows {

void styleCardTable(platform::ui::TableView& table) {
  table.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table.setBackgroundView(nullptr);
  table.setBackgroundColor(platform::ui::Color::clearColor());
  table.setBounces(true);
  table.setShowsHorizontalScrollIndicator(false);
  table.setShowsVerticalScrollIndicator(false);
}

void makeSpacer(platform::ui::TableViewCell& cell) {
  // Takes out the whole content view with whatever labels it holds, so the cell can't show a
  // product afterwards; pass a cell that won't be reused for one.
  cell.contentView()->removeFromSuperview();
  cell.setBackgroundColor(platform::ui::Color::clearColor());
  auto empty = std::make_shared<platform::ui::View>(platform::ui::Rect());
  empty->setBackgroundColor(platform::ui::Color::clearColor());
  cell.setBackgroundView(empty);
  cell.setUserInteractionEnabled(false);
}

}  // namespace product_rows
