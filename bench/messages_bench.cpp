// The message list at length: the next pages appended to a list of 100 to
// 20,000 messages, each until its frame is laid out (and drawn), as the
// list's load-more brings them: only the page's rows are measured, so the
// figure stays flat as the list grows (the run fails when it does not, or
// when a page takes more than 5 ms to lay out); and the memory
// the process holds after 3,000 scroll steps over a list (the run fails when
// it grew by more than 1 MiB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "messages/mess_age_view_controller.h"
#include "platform/ui/application.h"
#include "proof.h"
#include "shown_stack.h"

namespace {

constexpr int kPageSize = 20;

// The message list with its pages handed in instead of asked of the server.
class HandFedMessages : public MessAgeViewController {
 public:
  void HttpRequest(UIViewClass&) override {}
  void loadPage(const nlohmann::json& page) { appendPage(page); }
};

std::string textOf(int message) {
  static const char* texts[] = {
      "今日签单1件。",
      "浦东营业部王建国今日签单3件,标准保费48,650元,其中终身寿险2件。让我们向业绩标兵学习,"
      "冲刺年度目标,再创佳绩!",
      "系统将于本周六凌晨2点至4点升级,期间暂停服务。",
      "您的客户李四的保单已承保,请及时递送保单并完成回访。"};
  return std::string(texts[message % 4]) + " #" + std::to_string(message);
}

nlohmann::json pageOf(int first, int count) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = first; i < first + count; ++i) {
    list.push_back({{"messageId", 10000 + i},
                    {"messageType", "001"},
                    {"content", textOf(i)},
                    {"pushTime", "2026-12-14 09:30"},
                    {"pictureIds", nlohmann::json::array()}});
  }
  return {{"code", "200"}, {"totalCount", "100000"}, {"messageList", list}};
}

// The list shown with `rows` messages, loaded page by page.
struct ShownMessages {
  explicit ShownMessages(int rows) {
    list = std::make_shared<HandFedMessages>();
    list->setMessageType("001");
    screen.stack->pushViewController(list, false);
    platform::ui::Application::shared().layoutIfNeeded();
    for (int first = 0; first < rows; first += kPageSize)
      list->loadPage(pageOf(first, std::min(kPageSize, rows - first)));
    screen.drawFrame();
  }
  std::shared_ptr<platform::ui::TableView> table() const {
    return list->messObj()->tableClass()->tableObj();
  }
  bench::ShownStack screen;
  std::shared_ptr<HandFedMessages> list;
};

// The list laid out for `messages` messages: a row for each and a spacer
// after it, a message's row as high as its text asks (the first text takes
// one line, 80 points; the second and fourth two lines, 90; the lists here
// end on one of those two), and the first message shown on top.
void proveList(const char* benchmark, const ShownMessages& shown, int messages) {
  auto table = shown.table();
  bench::require(table->numberOfRowsInSection(0) == 2 * messages, benchmark,
                 std::to_string(table->numberOfRowsInSection(0)) + " rows for " +
                     std::to_string(messages) + " messages");
  bench::require(messages % 2 == 0, benchmark, "the last message is not of a two-line kind");
  for (const auto& [message, expected] : {std::pair{0, 80.0}, {1, 90.0}, {messages - 1, 90.0}}) {
    const double height = table->rectForRowAtIndexPath({0, 2 * message}).height();
    bench::require(height == expected, benchmark,
                   "message " + std::to_string(message) + " has a row of " +
                       std::to_string(height) + ", not " + std::to_string(expected));
  }
  bench::require(bench::showsText(*table, textOf(0)), benchmark, "the first message is not shown");
}

using WallClock = std::chrono::steady_clock;

// The pages timed in a run, one after another as the list's load-more asks
// for them.
constexpr int kTimedPages = 25;

// Wall ms per page of each run, by (drawn, messages), for the verdict.
std::map<std::pair<bool, int>, std::vector<double>> pageRuns;

// The next pages on a list of range(0) messages, each until laid out
// (range(1) 0) or drawn (1), as the application takes them: every page
// brings messages the list does not hold yet, and nothing is taken off
// between pages, so the list grows by a page each time.
void BM_MessagePageLoad(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool drawn = state.range(1) == 1;
  ShownMessages shown(rows);
  proveList("BM_MessagePageLoad", shown, rows);
  std::vector<nlohmann::json> pages;
  for (int i = 0; i < kTimedPages; ++i) pages.push_back(pageOf(rows + i * kPageSize, kPageSize));
  double ms = 0;
  int next = 0;
  for (auto _ : state) {
    const auto start = WallClock::now();
    shown.list->loadPage(pages[static_cast<size_t>(next++)]);
    if (drawn)
      shown.screen.drawFrame();
    else
      platform::ui::Application::shared().layoutIfNeeded();
    ms += std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
  }
  proveList("BM_MessagePageLoad", shown, rows + next * kPageSize);
  state.counters["rows"] = rows;
  pageRuns[{drawn, rows}].push_back(ms / next);
}
BENCHMARK(BM_MessagePageLoad)
    ->ArgsProduct({{100, 2000, 10000, 20000}, {0, 1}})
    ->Iterations(kTimedPages)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The goals: a page laid out within kLaidOutGoalMs at every length, and a
// page's cost flat in the list's length: at every length, laid out or
// drawn, the median at most kFlatGoal times the median of the same page on
// the shortest list, measured in the same run.
constexpr double kLaidOutGoalMs = 5;
constexpr double kFlatGoal = 2;

std::pair<double, double> minAndMedian(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

// Prints each length's figures beside the shortest list's; whether every
// goal was met by the median of three runs or more.
bool pageVerdict() {
  bool met = true;
  for (const bool drawn : {false, true}) {
    const auto shortest = pageRuns.find({drawn, 100});
    if (shortest == pageRuns.end()) continue;  // not run this time
    const double yardstick = minAndMedian(shortest->second).second;
    for (const auto& [key, ms] : pageRuns) {
      if (key.first != drawn) continue;
      const auto [least, median] = minAndMedian(ms);
      const double ratio = median / yardstick;
      const bool ok = ms.size() >= 3 && ratio <= kFlatGoal && (drawn || median <= kLaidOutGoalMs);
      met = met && ok;
      std::printf(
          "a page %s at %d messages: min %.2f ms, median %.2f ms of %zu runs; %.2f times the "
          "median at 100 (%.2f ms); goal at most %.0f times%s: %s\n",
          drawn ? "drawn" : "laid out", key.second, least, median, ms.size(), ratio, yardstick,
          kFlatGoal, drawn ? "" : " and 5 ms", ok ? "met" : "missed");
    }
  }
  return met;
}

// The goal: scrolling holds no more memory at the end than after its first
// pass, within kScrollGrowthGoalMiB.
constexpr double kScrollGrowthGoalMiB = 1;
std::map<int, double> scrollGrowthMiB;

bool scrollVerdict() {
  bool met = true;
  for (const auto& [rows, growth] : scrollGrowthMiB) {
    const bool ok = growth <= kScrollGrowthGoalMiB;
    met = met && ok;
    std::printf(
        "memory after 3,000 scroll steps over %d messages: %+.2f MiB; goal at most +%.0f: %s\n",
        rows, growth, kScrollGrowthGoalMiB, ok ? "met" : "missed");
  }
  return met;
}

// 3,000 scroll steps of 45 points, up and down a list of range(0) messages,
// each laid out and drawn: the resident memory after a first pass and after
// all the steps, and the cells waiting for reuse.
void BM_MessageScrollMemory(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ShownMessages shown(rows);
  proveList("BM_MessageScrollMemory", shown, rows);
  auto table = shown.table();
  const double end = table->contentSize().height - table->bounds().height();
  double y = 0, step = 45;
  auto scroll = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      if (y + step > end || y + step < 0) step = -step;
      y += step;
      table->setContentOffset(platform::ui::Point(0, y));
      shown.screen.drawFrame();
    }
  };
  scroll(100);
  const size_t before = bench::residentBytes();
  for (auto _ : state) scroll(3000);
  const size_t after = bench::residentBytes();
  state.counters["rows"] = rows;
  state.counters["rss_MiB"] = static_cast<double>(after) / (1 << 20);
  state.counters["growth_MiB"] =
      (static_cast<double>(after) - static_cast<double>(before)) / (1 << 20);
  state.counters["waiting_cells"] = static_cast<double>(table->waitingCellCount());
  scrollGrowthMiB[rows] = (static_cast<double>(after) - static_cast<double>(before)) / (1 << 20);
}
BENCHMARK(BM_MessageScrollMemory)
    ->Arg(100)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::runInDataFolder("messages_bench", argc, argv);
  if (status != 0) return status;
  const bool pagesMet = pageVerdict();
  const bool scrollMet = scrollVerdict();
  return pagesMet && scrollMet ? 0 : 1;
}
