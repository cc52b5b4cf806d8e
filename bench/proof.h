// A benchmark times its work only once it has shown that the work gives the
// real answer: the answer is checked before the timing, and a wrong one ends
// the whole run at once with a non-zero status, saying which benchmark and
// what was wrong, rather than timing something that does not do the job.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

inline void require(bool holds, const char* benchmark, const std::string& what) {
  if (holds) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s: wrong answer, not timed: %s\n", benchmark, what.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

}  // namespace bench
