#pragma once

#include <cstdint>

// The paging half of the kit's list engine: the page a list asks for next
// and the rules by which a screen tells, after each answer, that the list
// holds all there is.
namespace list_pages {

// How a list knows it has ended, from the rows it holds once the answer's
// rows are added (`count`), the server's total and the list's page size.
enum class EndRule {
  // The page size is above the total, or the rows have reached it.
  PastTotal,
  // No rows at all, or exactly the total (more rows than the total go on).
  AtTotal,
  // The page just answered holds fewer than ten rows (`count` is that
  // page's rows): a short or empty page is the last.
  ShortPage,
  // At once: the list is not paged.
  Always,
};

bool ended(EndRule rule, int64_t count, int64_t total = 0, int64_t pageSize = 0);

// The page number a list asks for: 1 first, one more for each load-more,
// and one back when a screen asks for a failed page again.
class Cursor {
 public:
  static constexpr int64_t kFirstPage = 1;

  int64_t page() const { return page_; }
  void setPage(int64_t page) { page_ = page; }
  // The next page, now the current one.
  int64_t advance() { return ++page_; }
  void stepBack() { --page_; }

 private:
  int64_t page_ = kFirstPage;
};

}  // namespace list_pages
