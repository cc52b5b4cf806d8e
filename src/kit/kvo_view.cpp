/*
 * Bounds-checked access to a list's row objects, which the view holds by value.
 */
#include "kit/kvo_view.h"

KVOView::KVOView(const platform::ui::Rect& frame) : View(frame) {
  initializeObj();
}

void KVOView::initializeObj() {
  objectArray_.clear();
}

// The pointer leads into the vector, so inserting or removing rows can leave it dangling.
const std::any* KVOView::objectInObjectArrayAtIndex(size_t index) const {
  return index < objectArray_.size() ? &objectArray_[index] : nullptr;
}

void KVOView::insertObject(std::any object, size_t inObjectArrayAtIndex) {
  // An index equal to the size is allowed and appends: with 3 rows, 3 adds a fourth and 4 is
  // ignored.
  if (inObjectArrayAtIndex > objectArray_.size()) return;
  objectArray_.insert(objectArray_.begin() + static_cast<std::ptrdiff_t>(inObjectArrayAtIndex),
                      std::move(object));
}

void KVOView::removeObjectFromObjectArrayAtIndex(size_t index) {
  if (index >= objectArray_.size()) return;
  objectArray_.erase(objectArray_.begin() + static_cast<std::ptrdiff_t>(index));
}

void KVOView::replaceObjectInObjectArrayAtIndex(size_t index, std::any withObject) {
  if (index >= objectArray_.size()) return;
  objectArray_[index] = std::move(withObject);
}
