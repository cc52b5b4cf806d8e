#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The row-height half of the kit's list engine.
namespace list_rows {

// The heights of a list's rows, by position, each measured once and measured
// again only when what its row shows has changed: a page appended to a long
// list measures only its own rows. `Kept` is what a row showed when it was
// measured; it compares equal (==) to what the row shows now and is made
// from it.
template <class Kept>
class RowHeights {
 public:
  template <class Shows, class Measure>
  double height(size_t index, const Shows& shows, Measure&& measure) {
    if (index >= rows_.size()) rows_.resize(index + 1);
    Row& row = rows_[index];
    if (!row.measured || !(row.kept == shows)) {
      row.height = measure();
      row.kept = Kept(shows);
      row.measured = true;
    }
    return row.height;
  }
  // Forgets the rows from `count` on (the list became shorter).
  void truncate(size_t count) {
    if (count < rows_.size()) rows_.resize(count);
  }
  size_t size() const { return rows_.size(); }

 private:
  struct Row {
    bool measured = false;
    Kept kept{};
    double height = 0;
  };
  std::vector<Row> rows_;
};

// Where `count` rows of one height end, counted in single precision as the
// pull-up list screens place their footer.
inline float uniformRowsEnd(int64_t count, float height) {
  return static_cast<float>(count) * height;
}

}  // namespace list_rows
