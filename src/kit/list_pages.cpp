/*
 * Decides when a paged list is complete and which page its cursor returns to after deletions, as
 * pure arithmetic on counts the caller passes in.
 */
#include "kit/list_pages.h"

#include <algorithm>

namespace list_pages {

namespace {
constexpr int64_t kFullPage = 10;
}

bool ended(EndRule rule, int64_t count, int64_t total, int64_t pageSize) {
  switch (rule) {
    case EndRule::PastTotal:
      return pageSize > total || count >= total;
    case EndRule::AtTotal:
      return count == 0 || count == total;
    case EndRule::ShortPage:
      return count < kFullPage;
    case EndRule::Always:
      return true;
  }
  return true;
}

bool pageEnds(EndRule rule, int64_t count, int64_t pageRows, int64_t total, int64_t pageSize) {
  if (pageRows == 0) return true;
  return ended(rule, rule == EndRule::ShortPage ? pageRows : count, total, pageSize);
}

int64_t pageAfterRemoval(int64_t held, int64_t pageSize, int64_t current) {
  if (pageSize <= 0) return current;
  // With 25 rows held, pages of 10 and current page 4, 25 / 10 gives 2; the next load-more asks
  // for page 3, which holds row 26.
  return std::min(current, std::max<int64_t>(held, 0) / pageSize);
}

}  // namespace list_pages
