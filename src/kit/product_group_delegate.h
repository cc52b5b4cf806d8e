#pragma once

// The side of a list that owns expandable section headers: a header tells it
// which section was tapped, and the list opens or closes that section (the
// premium trial's product groups, the service tab's sections).
class ProductGroupDelegate {
 public:
  virtual ~ProductGroupDelegate() = default;
  virtual void onclicksection(int section) = 0;
};
