#include "kit/list_places.h"

#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"

namespace list_places {

void Places::show(platform::ui::ScrollView& scroll, int key) {
  if (key == shown_) return;
  kept_[shown_] = scroll.contentOffset();
  shown_ = key;
  const auto kept = kept_.find(key);
  scroll.setContentOffset(kept == kept_.end() ? scroll.minimumContentOffset()
                                              : scroll.clampedOffset(kept->second));
}

void Places::restart(platform::ui::ScrollView& scroll) {
  kept_.clear();
  scroll.setContentOffset(scroll.minimumContentOffset());
}

double contentEnd(const platform::ui::TableView& table) {
  const int sections = table.numberOfSections();
  double end = sections > 0              ? table.rectForSection(sections - 1).maxY()
               : table.tableHeaderView() ? table.tableHeaderView()->frame().height()
                                         : 0;
  if (table.tableFooterView()) end += table.tableFooterView()->frame().height();
  return end;
}

bool hasRows(const platform::ui::TableView& table) {
  for (int s = 0; s < table.numberOfSections(); ++s)
    if (table.numberOfRowsInSection(s) > 0) return true;
  return false;
}

}  // namespace list_places
