/*
 * Prepares the common list cell: the constructor and awakeFromNib both go through selectRow, so
 * either way of creating a cell leaves it without a selection highlight.
 */
#include "kit/public_table_view_cell.h"

using platform::ui::Color;

PublicTableViewCell::PublicTableViewCell(platform::ui::TableViewCellStyle style,
                                         std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
  selectRow();
}

void PublicTableViewCell::selectRow() {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
}

void PublicTableViewCell::getCornerRadiusView(platform::ui::View& view) {
  view.setBackgroundColor(Color::clearColor());
  view.layer().setBorderColor(Color::clearColor());
  view.layer().setBorderWidth(1);
  view.layer().setCornerRadius(5);
  // Clipping cuts subviews to the rounded corners too.
  view.setClipsToBounds(true);
}
