/*
 * Reads a table's extent and emptiness from its section layout, header and footer.
 */
#include "kit/table_extent.h"

#include "platform/ui/table_view.h"

namespace kit {

double tableContentEnd(const platform::ui::TableView& table) {
  const int sections = table.numberOfSections();
  // The last section's bottom edge stands for everything above it; without sections the header's
  // height takes its place. A header of 50 and a footer of 20 then give 70.
  double end = sections > 0              ? table.rectForSection(sections - 1).maxY()
               : table.tableHeaderView() ? table.tableHeaderView()->frame().height()
                                         : 0;
  if (table.tableFooterView()) end += table.tableFooterView()->frame().height();
  return end;
}

bool tableHasRows(const platform::ui::TableView& table) {
  for (int s = 0; s < table.numberOfSections(); ++s)
    if (table.numberOfRowsInSection(s) > 0) return true;
  return false;
}

}  // namespace kit
