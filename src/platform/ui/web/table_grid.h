#pragma once

#include <cstddef>
#include <vector>

namespace platform::ui {

// The grid of one table as its layout makes it: a place for every column
// of every row, each row as wide as the widest, a cell taking as many
// places as its spans ask (a cell spanning rows from above pushes the next
// cells of those rows to the right). Counts the places, so that a page pays
// for the grid its spans ask for and not only for the cells it writes.
class TableGrid {
 public:
  // A new row; the places it adds (the table's width so far).
  size_t beginRow();

  struct Placed {
    bool ok = false;     // false: not even one column more was affordable
    size_t colspan = 0;  // the span the cell keeps
    size_t added = 0;    // places the grid grew by
  };
  // Places a cell in the row begun last (one is begun when none is). Its
  // column span is cut back so that the grid grows by at most `affordable`
  // places.
  Placed placeCell(size_t colspan, size_t rowspan, size_t affordable);

  size_t rows() const { return rows_; }
  size_t columns() const { return width_; }

 private:
  size_t rows_ = 0;
  size_t width_ = 0;
  size_t column_ = 0;             // where the row's next cell goes
  std::vector<size_t> spanLeft_;  // per column: later rows a cell above still takes
  std::vector<bool> taken_;       // per column: taken in this row
};

}  // namespace platform::ui
