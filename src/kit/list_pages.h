#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

// The paging half of the kit's list engine: the page a list asks for next,
// the rows it shows by id, and the rules by which a screen tells, after
// each answer, that the list holds all there is.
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

// Whether an answered page ends its list: a page that brought no rows at
// all ends every list (a later page can hold nothing either), else the
// list's rule judges as above (`pageRows` is the page's own rows, what the
// short-page rule counts).
bool pageEnds(EndRule rule, int64_t count, int64_t pageRows, int64_t total = 0,
              int64_t pageSize = 0);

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

// After rows the server no longer holds were taken out of a list that shows
// the server's rows in order from the first, `held` of them now: the
// current page the list's cursor is to stand on, so that the next
// load-more asks for the page holding the first row not shown. The server
// has moved every later row up into the gaps: the page the deletion
// touched holds rows the list has never seen. Never past `current`; a list
// whose page size is unknown (0) stays where it is.
int64_t pageAfterRemoval(int64_t held, int64_t pageSize, int64_t current);

// The rows a list shows, by id: a page asked again after a deletion brings
// rows already shown, which are left out.
class ShownRows {
 public:
  // Whether the row is new to the list (it is shown from now on).
  bool add(const std::string& id) { return ids_.insert(id).second; }
  void clear() { ids_.clear(); }
  size_t size() const { return ids_.size(); }

 private:
  std::unordered_set<std::string> ids_;
};

}  // namespace list_pages
