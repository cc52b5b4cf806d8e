#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/view.h"

// The state of a paged list: the accumulated row objects (of any type the
// screen chooses), the page size and a first-request flag. The base of
// UIViewClass.
class KVOView : public platform::ui::View {
 public:
  explicit KVOView(const platform::ui::Rect& frame = {});

  // Sets up an empty ObjectArray.
  void initializeObj();

  // True from creation until the list's first answer has been handled;
  // screens put their loading overlay up only while it is true.
  bool oneRequest() const { return oneRequest_; }
  void setOneRequest(bool on) { oneRequest_ = on; }
  // The row objects loaded so far, in order.
  std::vector<std::any>& ObjectArray() { return objectArray_; }
  const std::vector<std::any>& ObjectArray() const { return objectArray_; }
  void setObjectArray(std::vector<std::any> objects) { objectArray_ = std::move(objects); }
  // The row at index as a T; null when there is none or it is another type.
  template <class T>
  const T* objectAt(size_t index) const {
    return index < objectArray_.size() ? std::any_cast<T>(&objectArray_[index]) : nullptr;
  }
  // 0 until a screen sets it (most set it from each answer's "pageSize").
  int64_t pageSize() const { return pageSize_; }
  void setPageSize(int64_t size) { pageSize_ = size; }
  int64_t totalCount() const { return totalCount_; }
  void setTotalCount(int64_t count) { totalCount_ = count; }

  // Indexed access to ObjectArray; an index out of range changes nothing
  // (and reads no object).
  size_t countOfObjectArray() const { return objectArray_.size(); }
  const std::any* objectInObjectArrayAtIndex(size_t index) const;
  void insertObject(std::any object, size_t inObjectArrayAtIndex);
  void removeObjectFromObjectArrayAtIndex(size_t index);
  void replaceObjectInObjectArrayAtIndex(size_t index, std::any withObject);

 protected:
  bool oneRequest_ = false;

 private:
  std::vector<std::any> objectArray_;
  int64_t pageSize_ = 0;
  int64_t totalCount_ = 0;
};
