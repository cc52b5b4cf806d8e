/*
 * Swaps scroll offsets as one scroll view changes lists, saving the old list's offset before the
 * new one's is set.
 */
#include "kit/list_places.h"

#include "platform/ui/scroll_view.h"

namespace kit {

void ListPlaces::show(platform::ui::ScrollView& scroll, int key) {
  // Showing the current list again leaves its offset untouched.
  if (key == shown_) return;
  kept_[shown_] = scroll.contentOffset();
  shown_ = key;
  const auto kept = kept_.find(key);
  scroll.setContentOffset(kept == kept_.end() ? scroll.minimumContentOffset()
                                              : scroll.clampedOffset(kept->second));
}

void ListPlaces::restart(platform::ui::ScrollView& scroll) {
  kept_.clear();
  scroll.setContentOffset(scroll.minimumContentOffset());
}

}  // namespace kit
