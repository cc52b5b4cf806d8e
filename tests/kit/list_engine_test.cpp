// The list engine: how each kind of list judges a pull and what it shows,
// the measures of a pull beyond an edge, when a paged list has ended and
// which row heights are measured again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/list_pages.h"
#include "kit/list_pull.h"
#include "kit/list_rows.h"
#include "platform/ui/scroll_view.h"

namespace {

using list_pull::Phase;
using list_pull::Rule;
using list_pull::Tracker;

const list_pull::Texts kTexts{"pull", "release", "loading", "no more"};

// The three rules the kit's lists use: the pull views (exactly the threshold
// keeps the look), the pull-up screen base (exactly the threshold arms) and
// the refresh control (exactly the threshold is not yet armed, and a release
// there does not engage).
struct PullCase {
  const char* what;
  Rule rule;
  Phase from;
  double d;
  Phase after;
  bool releases;
};

void PrintTo(const PullCase& c, std::ostream* os) {
  *os << c.what;
}

class PullRuleTest : public testing::TestWithParam<PullCase> {};

TEST_P(PullRuleTest, FollowsThePullAndJudgesTheRelease) {
  const PullCase& c = GetParam();
  Tracker tracker(c.rule, kTexts, c.from);
  EXPECT_EQ(tracker.track(c.d), c.after) << c.what;
  EXPECT_EQ(tracker.phase(), c.after) << c.what;
  EXPECT_EQ(tracker.releases(c.d), c.releases) << c.what;
}

constexpr Rule kViews{65, Rule::AtThreshold::Holds, true};
constexpr Rule kScreenBase{50, Rule::AtThreshold::Arms, true};
constexpr Rule kControl{65, Rule::AtThreshold::Disarms, false};

INSTANTIATE_TEST_SUITE_P(
    Rules, PullRuleTest,
    testing::Values(
        PullCase{"views: beyond arms", kViews, Phase::Idle, 65.5, Phase::Armed, true},
        PullCase{"views: at the threshold an idle view stays idle", kViews, Phase::Idle, 65,
                 Phase::Idle, true},
        PullCase{"views: at the threshold an armed view stays armed", kViews, Phase::Armed, 65,
                 Phase::Armed, true},
        PullCase{"views: back under disarms", kViews, Phase::Armed, 30, Phase::Idle, false},
        PullCase{"views: half a point short", kViews, Phase::Idle, 64.5, Phase::Idle, false},
        PullCase{"base: at the threshold arms", kScreenBase, Phase::Idle, 50, Phase::Armed, true},
        PullCase{"base: a point short", kScreenBase, Phase::Armed, 49, Phase::Idle, false},
        PullCase{"control: at the threshold disarms", kControl, Phase::Armed, 65, Phase::Idle,
                 false},
        PullCase{"control: beyond arms and engages", kControl, Phase::Idle, 66, Phase::Armed, true},
        PullCase{"loading stays loading", kViews, Phase::Loading, 100, Phase::Loading, false}));

TEST(ListPull, TextsFollowThePhaseAndTheEndOfTheList) {
  Tracker tracker(kScreenBase, kTexts);
  EXPECT_EQ(tracker.text(), "pull");
  tracker.track(60);
  EXPECT_EQ(tracker.text(), "release");
  tracker.begin();
  EXPECT_EQ(tracker.text(), "loading");
  tracker.setHasMore(false);
  EXPECT_EQ(tracker.text(), "loading") << "a load under way says so to its end";
  tracker.finish();
  EXPECT_EQ(tracker.text(), "no more");
  EXPECT_FALSE(tracker.releases(200)) << "nothing more to load";

  Tracker silent(kViews, {"pull", "release", "loading", ""});
  silent.setHasMore(false);
  EXPECT_EQ(silent.text(), "pull") << "a list without an end text keeps its own";
}

TEST(ListPull, MeasuresAPullBeyondEachEdge) {
  platform::ui::ScrollView view({0, 0, 320, 400});
  view.setContentSize({320, 1000});
  view.setContentOffset({0, -30});
  EXPECT_EQ(list_pull::beyondTop(view), 30);
  EXPECT_EQ(list_pull::gapUnderRows(view), 0);

  view.setContentOffset({0, 600 + 70});
  EXPECT_EQ(list_pull::beyondRows(view), 70);
  EXPECT_EQ(list_pull::beyondContentEnd(view), 70);
  view.setContentInset({0, 0, 50, 0});
  EXPECT_EQ(list_pull::beyondVisibleEnd(view), 20) << "the bottom inset is not pulled";

  // Rows shorter than the table: at rest the footer's pull is 0 while the
  // whole visible area already lies 300 points beyond the content.
  view.setContentInset({});
  view.setContentSize({320, 100});
  view.setContentOffset({0, 0});
  EXPECT_EQ(list_pull::gapUnderRows(view), 300);
  EXPECT_EQ(list_pull::beyondRows(view), 0);
  EXPECT_EQ(list_pull::beyondVisibleEnd(view), 300);
}

struct EndCase {
  list_pages::EndRule rule;
  int64_t count;
  int64_t total;
  int64_t pageSize;
  bool ended;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << "{count " << c.count << ", total " << c.total << ", page size " << c.pageSize
      << (c.ended ? ", ends}" : ", goes on}");
}

class ListEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ListEndTest, EndsByItsRule) {
  const EndCase& c = GetParam();
  EXPECT_EQ(list_pages::ended(c.rule, c.count, c.total, c.pageSize), c.ended)
      << static_cast<int>(c.rule) << ": " << c.count << " of " << c.total << " by " << c.pageSize;
}

using list_pages::EndRule;
INSTANTIATE_TEST_SUITE_P(
    Rules, ListEndTest,
    testing::Values(
        EndCase{EndRule::PastTotal, 10, 20, 10, false},
        EndCase{EndRule::PastTotal, 20, 20, 10, true}, EndCase{EndRule::PastTotal, 7, 7, 10, true},
        EndCase{EndRule::PastTotal, 3, 7, 10, true},    // a page larger than the total
        EndCase{EndRule::PastTotal, 5, 10, 10, false},  // a page the total's size, half in
        EndCase{EndRule::PastTotal, 10, 20, 0, false}, EndCase{EndRule::AtTotal, 0, 20, 10, true},
        EndCase{EndRule::AtTotal, 20, 20, 10, true},
        EndCase{EndRule::AtTotal, 25, 20, 10, false},  // above the total goes on
        EndCase{EndRule::ShortPage, 9, 0, 0, true}, EndCase{EndRule::ShortPage, 10, 0, 0, false},
        EndCase{EndRule::Always, 100, 1000, 10, true}));

// After rows were removed, the pages held so far shrink to what the rows
// left fill whole; the current page is never moved forward, and a page size
// of nothing (an answer that gave none) leaves it as it is.
TEST(ListPages, APageAfterARemovalIsTheLastOneTheRowsLeftFill) {
  const struct {
    int64_t held, pageSize, current, after;
  } rows[] = {
      {25, 10, 3, 2}, {30, 10, 3, 3}, {30, 10, 2, 2}, {3, 1, 5, 3},
      {0, 1, 2, 0},   {-4, 1, 2, 0},  {9, 0, 4, 4},   {9, -1, 4, 4},
  };
  for (const auto& r : rows)
    EXPECT_EQ(list_pages::pageAfterRemoval(r.held, r.pageSize, r.current), r.after)
        << r.held << " rows held, pages of " << r.pageSize << ", at page " << r.current;
}

TEST(ListPages, TheCursorStartsAtOneAndStepsBothWays) {
  list_pages::Cursor pages;
  EXPECT_EQ(pages.page(), 1);
  EXPECT_EQ(pages.advance(), 2);
  EXPECT_EQ(pages.advance(), 3);
  pages.stepBack();
  EXPECT_EQ(pages.page(), 2);
}

// What a row shows: a text, kept as a copy once measured.
struct KeptText {
  KeptText() = default;
  explicit KeptText(std::string_view shows) : text(shows) {}
  bool operator==(std::string_view shows) const { return text == shows; }
  std::string text;
};

TEST(ListRows, AHeightIsMeasuredAgainOnlyWhenItsRowChanges) {
  list_rows::RowHeights<KeptText> heights;
  std::vector<size_t> measured;
  auto heightOf = [&](size_t row, std::string_view text) {
    return heights.height(row, text, [&] {
      measured.push_back(row);
      return 10.0 * static_cast<double>(text.size());
    });
  };
  EXPECT_EQ(heightOf(0, "ab"), 20);
  EXPECT_EQ(heightOf(3, "abcd"), 40) << "a row further on leaves the rows before it unmeasured";
  EXPECT_EQ(heightOf(0, "ab"), 20);
  EXPECT_EQ(heightOf(1, ""), 0) << "an empty row is measured too";
  EXPECT_EQ(heightOf(1, ""), 0);
  EXPECT_EQ(heightOf(0, "abc"), 30) << "the row's text changed";
  EXPECT_EQ(measured, (std::vector<size_t>{0, 3, 1, 0}));

  heights.truncate(1);
  EXPECT_EQ(heights.size(), 1u);
  EXPECT_EQ(heightOf(3, "abcd"), 40);
  EXPECT_EQ(measured.back(), 3u) << "a row forgotten by a shorter list is measured anew";
}

TEST(ListRows, UniformRowsEndInSinglePrecision) {
  EXPECT_EQ(list_rows::uniformRowsEnd(0, 43), 0);
  EXPECT_EQ(list_rows::uniformRowsEnd(25, 85.5f), 2137.5f);
  EXPECT_EQ(list_rows::uniformRowsEnd(3, 0.1f), 3.0f * 0.1f);
}

}  // namespace
