#include "kit/list_pages.h"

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

}  // namespace list_pages
