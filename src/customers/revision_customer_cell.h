#pragma once

#include <memory>
#include <string>

#include "kit/father_cell.h"
#include "platform/ui/label.h"

// A customer-list row: the name at (30, 0, 200, 45) and the row's own bottom
// line.
class Revision_CustomerCell : public FatherCell {
 public:
  explicit Revision_CustomerCell(std::string reuseIdentifier);

  void fillInfoWith(const std::string& name);
  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }

 private:
  std::shared_ptr<platform::ui::Label> nameL_;
};
