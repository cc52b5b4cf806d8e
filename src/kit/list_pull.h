#pragma once

#include <string>
#include <utility>

#include "platform/ui/scroll_view.h"

// The pull engine every pull-to-refresh and pull-up-to-load list of the kit
// runs on: how far a list is pulled beyond one of its edges, the phase that
// pull puts it in (idle, armed: a release now loads, loading), whether a
// release starts loading, the texts of each phase and the end of a list
// that has nothing more to load. The views that show a pull (arrows,
// spinners, insets) stay with each list; they ask the engine what to show.
namespace list_pull {

// The numbers match the pull views' states (0 pulling, 1 normal, 2 loading).
enum class Phase { Armed = 0, Idle = 1, Loading = 2 };

// What a pull shows in each phase; `noMore` while nothing more can come
// (empty where a list never says so).
struct Texts {
  std::string idle;
  std::string armed;
  std::string loading;
  std::string noMore;
};

// How a list judges a pull of d points beyond its edge while the finger is
// down: beyond `threshold` it is armed, short of it idle, and exactly at it
// as `atThreshold` says. A release starts loading beyond the threshold, or
// at it when `releaseAtThreshold`.
struct Rule {
  enum class AtThreshold { Arms, Holds, Disarms };
  double threshold = 65;
  AtThreshold atThreshold = AtThreshold::Holds;
  bool releaseAtThreshold = true;
};

// Points a scroll view is pulled beyond an edge (negative: not that far, or
// pulled the other way).
// Above the top of the content.
double beyondTop(const platform::ui::ScrollView& scrollView);
// Beyond the end of the rows, or beyond the bottom edge of the visible area
// when the rows are shorter than it: 0 at rest at the end.
double beyondRows(const platform::ui::ScrollView& scrollView);
// Beyond the end of the content seen through the whole visible area, less
// the bottom inset.
double beyondVisibleEnd(const platform::ui::ScrollView& scrollView);
// Beyond the end of the content seen through the whole visible area.
double beyondContentEnd(const platform::ui::ScrollView& scrollView);
// The room under rows shorter than the visible area (0 for longer rows).
double gapUnderRows(const platform::ui::ScrollView& scrollView);
// Whether the wheel's last push (ScrollView::wheelPush) went on past the end
// of the content, where a list loads more. A push above the top refreshes
// nothing: a desktop's wheel turned up at a list's top only stops there.
bool pushesPastEnd(const platform::ui::ScrollView& scrollView);

class Tracker {
 public:
  explicit Tracker(Rule rule = {}, Texts texts = {}, Phase start = Phase::Idle)
      : rule_(rule), texts_(std::move(texts)), phase_(start) {}

  Phase phase() const { return phase_; }
  void setPhase(Phase phase) { phase_ = phase; }
  bool isLoading() const { return phase_ == Phase::Loading; }
  // Off: the list has loaded all there is; releases start nothing.
  bool hasMore() const { return hasMore_; }
  void setHasMore(bool hasMore) { hasMore_ = hasMore; }

  const Rule& rule() const { return rule_; }
  void setThreshold(double threshold) { rule_.threshold = threshold; }
  const Texts& texts() const { return texts_; }
  Texts& texts() { return texts_; }
  // The text of the phase (noMore, when the list has one, for a list with
  // nothing more that is not loading).
  const std::string& text() const { return textOf(phase_); }
  const std::string& textOf(Phase phase) const;

  // Whether a pull of d points has reached the threshold, by the release
  // rule.
  bool reaches(double d) const;
  // The phase a pull of d points with the finger down leads to: idle and
  // armed follow the pull (a loading list stays loading).
  Phase follow(double d) const;
  // Moves to that phase; the phase after.
  Phase track(double d) { return phase_ = follow(d); }
  // Whether letting go at d starts loading: more can come, nothing is
  // loading and the pull has reached the threshold.
  bool releases(double d) const { return hasMore_ && !isLoading() && reaches(d); }
  // Whether a desktop's wheel turned on past the list's end, where it rests,
  // starts loading (see pushesPastEnd): as a release beyond the threshold,
  // while more can come and nothing is loading.
  bool loadsOnPush() const { return hasMore_ && !isLoading(); }
  void begin() { phase_ = Phase::Loading; }
  void finish() { phase_ = Phase::Idle; }

 private:
  Rule rule_;
  Texts texts_;
  Phase phase_;
  bool hasMore_ = true;
};

}  // namespace list_pull
