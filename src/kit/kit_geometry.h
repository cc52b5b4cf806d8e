#pragma once

#include <cmath>
#include <cstddef>

// The width of one of n equal cells across `total` points, rounded up to a
// whole point in single precision, as the strips and grids divide; 0 for no
// cells.
inline double cellWidth(double total, long long n) {
  if (n <= 0) return 0;
  return std::ceil(static_cast<float>(total) / static_cast<float>(n));
}
