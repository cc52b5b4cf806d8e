// The paged list container after rows are deleted: against a fake server
// that moves its later rows up into the gap as a real one does, every row
// it holds is shown once when the list is pulled to its end, and an empty
// page ends the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kit/uiview_class.h"
#include "list_test_support.h"

namespace {

using namespace platform::ui;
using kittest::TextListScreen;

// The rows a server holds for one list, paged by its page size; each answer
// reads them as they are when it is given.
struct FakeServer {
  std::vector<std::string> rows;
  int64_t pageSize = 10;
  // A total that still counts the deleted rows (a server that does not
  // recount), when set.
  std::optional<int64_t> staleTotal;

  std::vector<std::string> page(int64_t pageNo) const {
    const int64_t first = (std::max<int64_t>(pageNo, 1) - 1) * pageSize;
    if (first >= static_cast<int64_t>(rows.size())) return {};
    const auto end = std::min<int64_t>(first + pageSize, static_cast<int64_t>(rows.size()));
    return {rows.begin() + first, rows.begin() + end};
  }
  int64_t total() const { return staleTotal.value_or(static_cast<int64_t>(rows.size())); }
  void remove(const std::string& id) { rows.erase(std::find(rows.begin(), rows.end(), id)); }
};

// How a list screen of the application judges its end after each page.
enum class EndBy { PastTotal, AtTotal, ShortPage };

// A list screen whose rows carry their ids and whose requests are held
// until the test answers them from the fake server.
class DeletingListScreen : public TextListScreen {
 public:
  void HttpRequest(UIViewClass& container) override {
    TextListScreen::HttpRequest(container);
    held.push_back(container.pageNo());
  }

  // Answers every held request as the server now stands.
  void answer(UIViewClass& list) {
    for (int64_t pageNo : std::exchange(held, {})) {
      const auto rows = server.page(pageNo);
      if (rows.empty()) ++emptyPages;
      std::vector<std::any> page(rows.begin(), rows.end());
      list.appendPage(std::move(page));
      switch (rule) {
        case EndBy::PastTotal:
          list.isRemove(server.total());
          break;
        case EndBy::AtTotal:
          list.setPageSize(server.pageSize);
          list.isRemoveloadMoreView(nlohmann::json(), server.total());
          break;
        case EndBy::ShortPage:
          list.isRemoveloadMoreViewCancelDelegate();
          break;
      }
      list.tableClass()->tableObj()->appendRows();
      list.setIsShow(true);
    }
  }

  FakeServer server;
  EndBy rule = EndBy::PastTotal;
  std::vector<int64_t> held;
  int emptyPages = 0;
};

std::vector<std::string> shownRows(const UIViewClass& list) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < list.ObjectArray().size(); ++i)
    rows.push_back(*list.objectAt<std::string>(i));
  return rows;
}

class PagedListDeletionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<DeletingListScreen>();
    showWindow(screen);
  }

  // A new list over `rows` server rows, its first page answered.
  std::shared_ptr<UIViewClass> openList(int rows, EndBy rule) {
    for (auto& list : screen->lists) list->removeFromSuperview();
    screen->lists.clear();
    screen->requests.clear();
    screen->emptyPages = 0;
    screen->rule = rule;
    screen->server = {};
    for (int i = 1; i <= rows; ++i) screen->server.rows.push_back("row" + std::to_string(i));
    auto list = screen->addList();
    list->setRowId([](const std::any& row) { return *std::any_cast<std::string>(&row); });
    list->HttpRequest();
    screen->answer(*list);
    return list;
  }

  // Pulls the list up past its end and answers the page it asks for.
  void pull(UIViewClass& list) {
    kittest::pullUp(driver, list.tableClass()->tableObj(), 80);
    driver.wait(TableViewClass::kLoadMoreDelay + 0.1);
    screen->answer(list);
    driver.settle();
  }

  // Deletes the rows at these positions of the list from the server, then
  // from the list, as a screen does once the server has accepted.
  void remove(UIViewClass& list, const std::vector<size_t>& positions) {
    std::vector<std::any> kept;
    for (size_t i = 0; i < list.ObjectArray().size(); ++i) {
      if (std::find(positions.begin(), positions.end(), i) != positions.end())
        screen->server.remove(*list.objectAt<std::string>(i));
      else
        kept.push_back(list.ObjectArray()[i]);
    }
    list.ObjectArray() = std::move(kept);
    list.tableClass()->tableObj()->reloadData();
    list.rowsRemoved();
    screen->answer(list);  // a list emptied so asks at once
  }

  std::shared_ptr<DeletingListScreen> screen;
};

// Each list rule of the application, a deletion of the first, a middle or
// the last row of a page (or of several rows, or of a whole page) with one
// or two pages shown, then pulls to the end: the list shows every row the
// server holds, each once and in its order, and asks for at most one empty
// page; once ended, a pull asks for nothing.
TEST_F(PagedListDeletionTest, AfterADeletionPullingToTheEndShowsEveryRowOnceAndStops) {
  struct Kind {
    const char* what;
    EndBy rule;
    bool staleTotal;
  };
  const Kind kinds[] = {
      {"the total reached (messages, favourites)", EndBy::PastTotal, false},
      {"exactly the total (documents, policies)", EndBy::AtTotal, false},
      {"a short page (pushed messages, footprints)", EndBy::ShortPage, false},
      {"a total that still counts deleted rows: the empty page ends it", EndBy::PastTotal, true},
  };
  struct Deletion {
    const char* what;
    int pagesShown;
    std::vector<size_t> positions;
  };
  const Deletion deletions[] = {
      {"first row of page 1", 1, {0}},
      {"middle row of page 1", 1, {4}},
      {"last row of page 1", 1, {9}},
      {"first and last rows of page 1", 1, {0, 9}},
      {"all of page 1", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"first row of page 1 with two pages shown", 2, {0}},
      {"first row of page 2", 2, {10}},
      {"middle row of page 2", 2, {15}},
      {"last row of page 2", 2, {19}},
      {"a row of each page", 2, {3, 12}},
  };
  constexpr int kRows = 23;
  for (const auto& kind : kinds) {
    for (const auto& deletion : deletions) {
      SCOPED_TRACE(std::string(kind.what) + ", " + deletion.what);
      auto list = openList(kRows, kind.rule);
      for (int p = 1; p < deletion.pagesShown; ++p) pull(*list);
      ASSERT_EQ(list->ObjectArray().size(), static_cast<size_t>(10 * deletion.pagesShown));
      if (kind.staleTotal) screen->server.staleTotal = kRows;
      remove(*list, deletion.positions);

      for (int pulls = 0; list->hasLoadMoreFooter() && pulls < kRows; ++pulls) pull(*list);
      EXPECT_FALSE(list->hasLoadMoreFooter()) << "the list never ends";
      EXPECT_EQ(shownRows(*list), screen->server.rows);
      EXPECT_LE(screen->emptyPages, 1) << "empty pages asked for";

      const size_t asked = screen->requests.size();
      pull(*list);
      EXPECT_EQ(screen->requests.size(), asked) << "nothing asked past the end";
    }
  }
}

// Without a deletion a page that repeats rows already shown (a row came in
// at the top) adds only the new ones; the pages go on in order, and the
// total, one above the rows the list can reach, is passed by an empty page.
TEST_F(PagedListDeletionTest, RowsAlreadyShownAreLeftOutOfAPageByTheirId) {
  auto list = openList(23, EndBy::PastTotal);
  screen->server.rows.insert(screen->server.rows.begin(), "new1");
  for (int pulls = 0; list->hasLoadMoreFooter() && pulls < 10; ++pulls) pull(*list);
  EXPECT_EQ(screen->requests, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(screen->emptyPages, 1);
  auto shown = shownRows(*list);
  std::vector<std::string> expected(screen->server.rows.begin() + 1, screen->server.rows.end());
  EXPECT_EQ(shown, expected) << "row10 comes back on page 2 and is left out";
}

}  // namespace
