#include "app/screen_check_allowances.h"

#include <array>

namespace {

using platform::render::AllowedFinding;
using platform::render::ScreenFault;

constexpr std::array<AllowedFinding, 0> kAllowances = {{}};

}  // namespace

std::span<const AllowedFinding> screenCheckAllowances() {
  return kAllowances;
}
