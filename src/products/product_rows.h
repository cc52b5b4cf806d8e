#pragma once

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

// What the product lists share.
namespace product_rows {

// A table of cards: no separators, no background, bouncing, no scroll
// indicators.
void styleCardTable(platform::ui::TableView& table);
// A spacer row between cards: no content, clear, and it takes no touches.
void makeSpacer(platform::ui::TableViewCell& cell);

}  // namespace product_rows
