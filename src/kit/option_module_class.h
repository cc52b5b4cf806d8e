#pragma once

#include <cstdint>
#include <string>

// One option of the option bar or the option grid (the coupon wallet also
// keeps its own option buttons in these records).
struct OptionModuleClass {
  std::string title;
  std::string imageName;        // picture shown normally
  std::string selectImageName;  // picture shown when selected (and pressed, on the bar)
};

// Told which option of a bar or grid was tapped (its number from 1).
class OptionBarDelegate {
 public:
  virtual ~OptionBarDelegate() = default;
  virtual void OnclickOptionBarTag(int64_t /*tag*/) {}
};
