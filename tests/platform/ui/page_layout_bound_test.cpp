// A page's layout is part of its bound: litehtml lays each float out against
// every float before it, so a few hundred floated boxes cost as much as
// tens of thousands of paragraphs. The layout's steps are counted; a page
// whose layout passes them is read again shorter, and shows its beginning
// with the note that the rest was left out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/web/page_build.h"
#include "support/wait_for.h"

namespace platform::ui::layoutbound {
namespace {

// The steps the pages below are laid out within.
constexpr size_t kSteps = 3'000'000;

std::string floatsPage(int count) {
  std::string page = "<html><body>";
  for (int i = 0; i < count; ++i)
    page += "<div style=\"float:left;position:relative;width:" + std::to_string(10 + i % 23) +
            "%;left:" + std::to_string(i % 7) + "px\">box" + std::to_string(i) + "</div>";
  return page + "</body></html>";
}

std::string paragraphsPage(int count) {
  std::string page = "<html><body>";
  for (int i = 0; i < count; ++i) page += "<p>box" + std::to_string(i) + " of the page</p>";
  return page + "</body></html>";
}

struct Case {
  const char* name;
  std::string html;
  bool cut;          // shown in part, with the note
  const char* last;  // text of its end that shows only when it is whole
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class PageLayoutBoundTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    before_ = Settings::shared().text(setting::kMaxPageLayoutSteps);
    Settings::shared().set(setting::kMaxPageLayoutSteps, std::to_string(kSteps));
  }
  void TearDown() override { Settings::shared().set(setting::kMaxPageLayoutSteps, before_); }
  std::string before_;
};

TEST_P(PageLayoutBoundTest, ThePageShowsWholeOrItsBeginningWithTheNote) {
  const Case& c = GetParam();
  const auto before = HtmlDocument::workInProcess();
  std::optional<BuiltPage> built;
  buildPageInBackground([&c] { return HtmlDocument::bound(c.html); }, "", {320, 480}, {},
                        [&built](BuiltPage page) { built = std::move(page); });
  ASSERT_TRUE(testsupport::waitFor(
      [&] {
        RunLoop::main().runPending();
        return built.has_value();
      },
      120));
  ASSERT_TRUE(built->document);
  const LayoutReach reach = built->document->layoutReach();
  EXPECT_TRUE(reach.whole);
  EXPECT_LE(reach.steps, kSteps);
  const std::string text = built->document->textContent();
  EXPECT_EQ(text.rfind("box0", 0), 0u) << text.substr(0, 80);
  const std::string note = HtmlDocument::kCutPageNote;
  if (c.cut) {
    ASSERT_GE(text.size(), note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    EXPECT_EQ(text.find(c.last), std::string::npos);
    EXPECT_GT(built->size.height, 0);
  } else {
    EXPECT_EQ(text.find(note), std::string::npos);
    EXPECT_NE(text.find(c.last), std::string::npos);
  }
  // Each reading past the bound halves the page at least: a few readings.
  const auto after = HtmlDocument::workInProcess();
  EXPECT_LE(after.layouts - before.layouts, 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageLayoutBoundTest,
    ::testing::Values(Case{"FloatsPastTheSteps", floatsPage(600), true, "box599"},
                      Case{"FloatsWithinThem", floatsPage(60), false, "box59"},
                      Case{"ParagraphsWithinThem", paragraphsPage(3000), false, "box2999"}),
    [](const auto& info) { return std::string(info.param.name); });

// The page laid out within kSteps, on this thread; `abandoned` as the
// document's, which `made` (if any) is set to before its layout begins.
LayoutReach layOut(const std::string& html, std::function<bool()> abandoned = {},
                   std::atomic<HtmlDocument*>* made = nullptr) {
  struct NoResources : HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    ImagePtr image(const std::string&) override { return nullptr; }
  } resources;
  const std::string before = Settings::shared().text(setting::kMaxPageLayoutSteps);
  Settings::shared().set(setting::kMaxPageLayoutSteps, std::to_string(kSteps));
  HtmlDocument page(HtmlDocument::bound(html), "", resources, {320, 480}, std::move(abandoned));
  if (made) *made = &page;
  page.layout({320, 480});
  if (made) *made = nullptr;
  Settings::shared().set(setting::kMaxPageLayoutSteps, before);
  return page.layoutReach();
}

LayoutReach layOutFloats(std::function<bool()> abandoned = {}) {
  return layOut(floatsPage(600), std::move(abandoned));
}

// A page dropped while its layout runs. Its layout, on a thread of its own,
// is held at a gate at the first question about its page once it has
// counted a whole interval between its checks; the page is dropped there and
// the gate opened. That question answers what it read before the hold: the
// drop lands just after a check, the latest a layout may see it.
struct DroppedMidWay {
  bool held = false;  // the layout reached the gate
  size_t atDrop = 0;  // the steps it had counted then
  LayoutReach reach;  // how it ended
};

DroppedMidWay layOutDroppedMidWay(const std::string& html) {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, open = false, ended = false;
  std::atomic<bool> dropped{false};
  std::atomic<HtmlDocument*> page{nullptr};
  DroppedMidWay out;
  auto abandoned = [&] {
    const bool answer = dropped.load();
    const HtmlDocument* laidOut = page.load();
    if (!answer && laidOut && laidOut->layoutSteps() >= LayoutWork::kCheckSteps) {
      std::unique_lock lock(mutex);
      if (!held) {
        held = true;
        out.atDrop = laidOut->layoutSteps();
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
      }
    }
    return answer;
  };
  std::thread layout([&] {
    const LayoutReach reach = layOut(html, abandoned, &page);
    std::lock_guard lock(mutex);
    out.reach = reach;
    ended = true;
    changed.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::minutes(5), [&] { return held || ended; });
    out.held = held;
    dropped = true;
    open = true;
  }
  changed.notify_all();
  layout.join();
  return out;
}

// A layout past its bound stops where it is: it lays out no more than the
// bound and a last question past it, and says how far it came.
TEST(PageLayoutStopTest, ALayoutPastItsBoundStopsAndSaysHowFarItCame) {
  const LayoutReach reach = layOutFloats();
  EXPECT_FALSE(reach.whole);
  EXPECT_FALSE(reach.abandoned);
  EXPECT_GT(reach.steps, kSteps);
  EXPECT_LT(reach.steps, 2 * kSteps);
  EXPECT_GT(reach.reached, 10u);
  EXPECT_LT(reach.reached, 1200u);
}

// A page no longer wanted (its view gone, the process's end) stops its
// layout at its first step: what is left of it is a short walk, however
// long the whole layout would take.
TEST(PageLayoutStopTest, ALayoutStopsAtItsFirstStepOnceThePageIsNoLongerWanted) {
  // Wanted while it is read; no longer once its layout has begun.
  const uint64_t layouts = HtmlDocument::workOnThisThread().layouts;
  const LayoutReach reach =
      layOutFloats([layouts] { return HtmlDocument::workOnThisThread().layouts > layouts; });
  EXPECT_TRUE(reach.abandoned);
  EXPECT_FALSE(reach.whole);
  EXPECT_LE(reach.steps, LayoutWork::kCheckSteps);
}

// A page dropped mid-way through its layout, a whole interval between
// checks after it began, stops within one more: what the layout counts after
// the drop is under kCheckSteps, whatever the page. Laid out undisturbed,
// each page counts many intervals past the drop (the floats past the bound).
TEST(PageLayoutStopTest, ALayoutDroppedMidWayCountsUnderAnIntervalAfterTheDrop) {
  const struct {
    const char* name;
    std::string html;
  } pages[] = {{"floats", floatsPage(600)}, {"paragraphs", paragraphsPage(3000)}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    const LayoutReach whole = layOut(p.html);
    const DroppedMidWay dropped = layOutDroppedMidWay(p.html);
    ASSERT_TRUE(dropped.held) << "nothing asked about the page past its first interval, in "
                              << dropped.reach.steps << " steps";
    EXPECT_GE(dropped.atDrop, LayoutWork::kCheckSteps);
    EXPECT_GT(whole.steps, dropped.atDrop + 4 * LayoutWork::kCheckSteps);
    EXPECT_TRUE(dropped.reach.abandoned);
    EXPECT_FALSE(dropped.reach.whole);
    EXPECT_LT(dropped.reach.steps - dropped.atDrop, LayoutWork::kCheckSteps)
        << "counted after the drop, " << dropped.atDrop << " before it";
  }
}

}  // namespace
}  // namespace platform::ui::layoutbound
