// What the benchmarks measure their runs by: the thread's CPU time, and the
// smallest and the middle of a figure over the runs.
#pragma once

#include <time.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The CPU time of the calling thread, in ms: a loaded machine's waits for a
// core do not count.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The smallest of `values` and the middle one (the upper of an even count);
// `values` must not be empty.
inline std::pair<double, double> minAndMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2]};
}

// The smallest and the middle of one figure of each run.
template <typename Run>
std::pair<double, double> minAndMedian(const std::vector<Run>& runs, double Run::*figure) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(run.*figure);
  return minAndMedian(std::move(values));
}

// A verdict's word, for a goal `met` or not over `runs` runs: one measured
// in fewer than three runs is missed.
inline std::string verdictWord(bool met, size_t runs) {
  return met && runs >= 3 ? "met" : (runs < 3 ? "missed (fewer than three runs)" : "missed");
}

}  // namespace bench
