#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

// The base of most list cells: a tapped row is never highlighted, and a
// helper gives a view the rounded card look.
class PublicTableViewCell : public platform::ui::TableViewCell {
 public:
  explicit PublicTableViewCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // Cells laid out from an interface file run this instead of the
  // initialiser's set-up.
  virtual void awakeFromNib() { selectRow(); }
  // Turns the selection highlight off.
  void selectRow();
  // A clear background, a clear 1-point border, corner radius 5 and
  // clipping to the bounds.
  static void getCornerRadiusView(platform::ui::View& view);
};
