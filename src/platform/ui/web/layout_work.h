#pragma once

#include <cstddef>
#include <functional>

namespace platform::ui {

// What laying one page out may cost, and what it has cost. litehtml lays a
// float out against every float its block holds so far, and places a line
// beside floats by asking each of them, again at every height where one
// ends: a page of a few thousand floated boxes takes minutes, far past what
// its elements and text let one expect. Each element laid out or placed
// counts a step, and each float a question about the floats walks over;
// past maxSteps the layout stops where it is (the rest of the page is not
// laid out, and the page is to be read again, shorter). One layout's work,
// on one thread.
struct LayoutWork {
  size_t maxSteps = 0;
  // Which layout this is (elements count themselves reached once in each).
  unsigned long long pass = 0;
  size_t steps = 0;
  // The elements whose layout began (each once), in the page's order.
  size_t elementsReached = 0;
  bool over = false;
  // Whether the page is no longer wanted (its view gone, the process's
  // end): asked at the first step, then at the first step that reaches
  // kCheckSteps past the last question, so that what is counted between two
  // questions stays under kCheckSteps. Once it is, the step asking is not
  // taken (nor counted) and the layout stops as one past its bound does.
  std::function<bool()> abandoned;
  static constexpr size_t kCheckSteps = 4096;
  size_t nextCheck = 0;
  bool stopped = false;  // abandoned

  // Counts `n` steps; false once past the bound, or abandoned.
  bool step(size_t n) {
    if (over) return false;
    steps += n;
    over = steps > maxSteps;
    if (!over && steps >= nextCheck) {
      if (abandoned && abandoned()) {
        steps -= n;
        over = stopped = true;
        return false;
      }
      nextCheck = steps + kCheckSteps;
    }
    return !over;
  }
};

// Laying a page out within its bound: a cut page's reading, with the share
// of its elements the stopped layout had reached, says how far to cut it.
struct LayoutReach {
  bool whole = true;       // laid out within the bound
  size_t steps = 0;        // what the layout counted
  size_t reached = 0;      // elements whose layout began
  bool abandoned = false;  // stopped as the page was no longer wanted
};

}  // namespace platform::ui
