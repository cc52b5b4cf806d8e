// The message list at length: one page appended to a list of 100 to 20,000
// messages until its frame is laid out (and drawn): only the page's rows
// are measured, so the figure stays flat as the list grows; and the memory
// the process holds after 3,000 scroll steps over a list.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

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

// One more page on a list of range(0) messages, until laid out (range(1) 0)
// or drawn (1); the page is taken off again between runs.
void BM_MessagePageLoad(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ShownMessages shown(rows);
  const auto page = pageOf(rows, kPageSize);
  proveList("BM_MessagePageLoad", shown, rows);
  shown.list->loadPage(page);
  shown.screen.drawFrame();
  proveList("BM_MessagePageLoad", shown, rows + kPageSize);
  shown.list->messObj()->ObjectArray().resize(static_cast<size_t>(rows));
  shown.table()->reloadData();
  platform::ui::Application::shared().layoutIfNeeded();
  for (auto _ : state) {
    shown.list->loadPage(page);
    if (state.range(1) == 0)
      platform::ui::Application::shared().layoutIfNeeded();
    else
      shown.screen.drawFrame();
    state.PauseTiming();
    shown.list->messObj()->ObjectArray().resize(static_cast<size_t>(rows));
    shown.table()->reloadData();
    platform::ui::Application::shared().layoutIfNeeded();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_MessagePageLoad)
    ->ArgsProduct({{100, 2000, 10000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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
}
BENCHMARK(BM_MessageScrollMemory)
    ->Arg(100)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInDataFolder("messages_bench", argc, argv);
}
