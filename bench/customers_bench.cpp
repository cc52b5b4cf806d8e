// Grouping a customer list A-Z by pinyin, beside the ordering done by its
// definition (one pinyin transliteration per name through ICU, placement by
// scan: quadratic) and
// beside the like-for-like ICU path (one transliteration per name, one sort)
// on the same names; replacing a cached customer list; opening the customer book on
// a full cache to its first drawn frame (at 50,000 and 100,000 customers
// beside the bare SQLite read and std::sort of the same rows), and
// one scroll step of its table;
// the book's answer of 10,000 to 100,000 customers from a local server, with
// the time to the book's first frame, to its rows, and the longest wait of
// the main loop meanwhile, beside the work of reading, grouping and caching
// that answer on one thread.
// The goals, each in the median of three runs or more: grouping 10,000 names
// at least kGroupGoalTimesFaster times faster than the like-for-like ICU path
// (the thread's CPU time); replacing 5,000 cached customers within
// kReplaceGoalMs and a scroll step within kScrollStepGoalMs (wall time); the
// book's first frame drawn within 35 ms at 50,000 customers and 70 ms at
// 100,000 (wall time); no main-loop wait over kAnswerWaitGoalSeconds while
// the book takes its answer. The run ends non-zero, saying which missed, when
// one does; a goal whose benchmarks were left out by a filter has no verdict.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unicode/translit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "customers/customer_book_list.h"
#include "customers/revision_my_customer_controller.h"
#include "customers/sort_group.h"
#include "kit/request_presenter.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "proof.h"
#include "run_times.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/answer_reading.h"
#include "service/session/shared_instance.h"
#include "shown_stack.h"

namespace {

std::vector<std::string> chineseNames(size_t count) {
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴",   "周",
                            "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林",   "罗",
                            "郑", "梁", "谢", "宋", "唐", "单", "曾", "解", "欧阳", "司马"};
  const char* given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊",   "军",
                         "洋", "勇", "艳", "杰",   "娟", "涛", "明", "超", "秀兰", "霞"};
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    names.push_back(std::string(surnames[random() % std::size(surnames)]) +
                    given[random() % std::size(given)] + given[random() % std::size(given)]);
  }
  return names;
}

std::vector<std::string> lettersAtoZ() {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  return letters;
}

using Records = std::vector<std::shared_ptr<Old_Prospective_CuModel>>;

using WallClock = std::chrono::steady_clock;

double msSince(WallClock::time_point start) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

// A run's time an iteration, in ms: the wall time and the thread's CPU time.
struct RunTimes {
  std::vector<double> wall, cpu;
};

// The goals (see the top of the file).
constexpr double kGroupGoalTimesFaster = 50;
constexpr double kReplaceGoalMs = 60;
constexpr double kScrollStepGoalMs = 2;
constexpr double kAnswerWaitGoalSeconds = 0.5;

// Each run's times by benchmark and argument, for the verdicts after the runs.
std::map<std::pair<std::string, int64_t>, RunTimes> runs;

// Adds up the time of a run's timed parts, wall and CPU, and keeps it an
// iteration as the run's when the run ends.
class RunClock {
 public:
  void start() {
    wallStart_ = WallClock::now();
    cpuStart_ = bench::threadCpuMs();
  }
  void stop() {
    wallMs_ += msSince(wallStart_);
    cpuMs_ += bench::threadCpuMs() - cpuStart_;
  }
  void keep(const benchmark::State& state, const std::string& benchmark, int64_t argument) {
    if (state.iterations() == 0) return;
    const auto iterations = static_cast<double>(state.iterations());
    auto& kept = runs[{benchmark, argument}];
    kept.wall.push_back(wallMs_ / iterations);
    kept.cpu.push_back(cpuMs_ / iterations);
  }

 private:
  WallClock::time_point wallStart_;
  double cpuStart_ = 0, wallMs_ = 0, cpuMs_ = 0;
};

Records recordsOf(const std::vector<std::string>& names) {
  Records out;
  for (const auto& name : names) {
    auto record = Old_Prospective_CuModel::model();
    record->name = name;
    record->customerId = static_cast<int64_t>(out.size()) + 1;
    record->gender = out.size() % 2 ? "M" : "F";
    record->certiType = "1";
    record->certiCode = "110105198001011234";
    record->birthday = "1980-01-01";
    out.push_back(std::move(record));
  }
  return out;
}

using Sections = std::map<std::string, Records>;

size_t membersOf(const Sections& sections) {
  size_t n = 0;
  for (const auto& [letter, rows] : sections) n += rows.size();
  return n;
}

// Every name in a section, each section in the order of its keys: sections
// cut from keyed records by the first letter of the key.
void proveSections(const char* benchmark, const Sections& sections, size_t names,
                   const std::function<std::string(const Old_Prospective_CuModel&)>& keyOf) {
  bench::require(membersOf(sections) == names, benchmark,
                 std::to_string(membersOf(sections)) + " of " + std::to_string(names) +
                     " names in the sections");
  for (const auto& [letter, rows] : sections) {
    std::string last;
    for (const auto& r : rows) {
      const std::string key = keyOf(*r);
      bench::require(key.rfind(letter, 0) == 0, benchmark,
                     *r->name + " (" + key + ") in section " + letter);
      bench::require(key >= last, benchmark, "section " + letter + " out of order at " + *r->name);
      last = key;
    }
  }
}

// The first record whose name begins with `start`.
std::shared_ptr<Old_Prospective_CuModel> firstNamed(const Records& list, const std::string& start) {
  for (const auto& r : list)
    if (r->name->rfind(start, 0) == 0) return r;
  return nullptr;
}

void BM_GroupTenThousand(benchmark::State& state) {
  auto list = recordsOf(chineseNames(10000));
  {
    Sort_Group<Old_Prospective_CuModel> group;
    group.setIndexesArr(lettersAtoZ());
    group.setOriginalArr(list);
    const auto& sections = group.allGroupMembers();
    proveSections("BM_GroupTenThousand", sections, list.size(),
                  [](const Old_Prospective_CuModel& r) { return r.pinY.value_or(""); });
    // Surnames read as surnames: 单 is Shan, 曾 Zeng, 欧阳 Ouyang.
    for (const auto& [surname, letter] : {std::pair{"单", "S"}, {"曾", "Z"}, {"欧阳", "O"}}) {
      const auto record = firstNamed(list, surname);
      bench::require(
          record && sections.count(letter) &&
              std::count(sections.at(letter).begin(), sections.at(letter).end(), record) == 1,
          "BM_GroupTenThousand", std::string(surname) + " is not under " + letter);
    }
  }
  RunClock clock;
  clock.start();
  for (auto _ : state) {
    Sort_Group<Old_Prospective_CuModel> group;
    group.setIndexesArr(lettersAtoZ());
    group.setOriginalArr(list);
    benchmark::DoNotOptimize(group.allGroupMembers());
    benchmark::DoNotOptimize(group.totalGroup());
  }
  clock.stop();
  clock.keep(state, "BM_GroupTenThousand", 0);
}
BENCHMARK(BM_GroupTenThousand)->Iterations(100)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Grouping range(0) records as the book does on opening: read back from the
// cache (in its order, each with its key), grouped, then the sections taken
// out. Flat per record where only the sort grows (n log n).
void BM_GroupAtScale(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  auto keyed = recordsOf(chineseNames(count));
  Sort_Group<Old_Prospective_CuModel>::transToPinYin_SourtCustomerModel(keyed);
  // Fresh records in the list's order, as the cache's read makes them.
  Records list;
  for (const auto& r : keyed) {
    auto copy = Old_Prospective_CuModel::model();
    *copy = *r;
    list.push_back(std::move(copy));
  }
  keyed.clear();
  {
    Sort_Group<Old_Prospective_CuModel> group;
    group.setIndexesArr(lettersAtoZ());
    group.setOriginalArr(list);
    proveSections("BM_GroupAtScale", group.allGroupMembers(), list.size(),
                  [](const Old_Prospective_CuModel& r) { return r.pinY.value_or(""); });
  }
  for (auto _ : state) {
    Sort_Group<Old_Prospective_CuModel> group;
    group.setIndexesArr(lettersAtoZ());
    group.setOriginalArr(std::move(list));
    benchmark::DoNotOptimize(group.takeGroupMembers());
    list = group.takeOriginalArr();
  }
  state.counters["records"] = static_cast<double>(count);
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_GroupAtScale)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// By the definition: each name through ICU's transliterator, then every key
// placed by a scan of the input, then 26 passes over the ordered records.
void BM_GroupTenThousandByScan(benchmark::State& state) {
  auto list = recordsOf(chineseNames(10000));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> pinyin(
      icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
  auto full = [&](const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    pinyin->transliterate(text);
    text.findAndReplace(" ", "");
    std::string out;
    text.toUTF8String(out);
    return out;
  };
  std::map<std::string, Records> sections;
  for (auto _ : state) {
    sections.clear();
    std::vector<std::string> keys;
    for (auto& r : list) {
      r->pinY = full(*r->name);
      keys.push_back(*r->pinY);
    }
    std::sort(keys.begin(), keys.end());
    Records ordered;
    for (const auto& key : keys) {
      for (const auto& r : list) {
        if (r->pinY == key && std::find(ordered.begin(), ordered.end(), r) == ordered.end()) {
          ordered.push_back(r);
          break;
        }
      }
    }
    for (const auto& letter : lettersAtoZ()) {
      for (const auto& r : ordered) {
        if (full(r->name->substr(0, 3)).substr(0, 1) == letter) sections[letter].push_back(r);
      }
    }
    benchmark::DoNotOptimize(sections);
  }
  // Its one run takes seconds: what it made is checked afterwards, and a
  // wrong answer still ends the run.
  proveSections("BM_GroupTenThousandByScan", sections, list.size(),
                [](const Old_Prospective_CuModel& r) { return r.pinY.value_or(""); });
}
BENCHMARK(BM_GroupTenThousandByScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// Like for like: one ICU transliteration per name, one sort by that key, and
// the sections cut from the ordered list by its keys' first letters.
void BM_GroupTenThousandIcuPerName(benchmark::State& state) {
  auto list = recordsOf(chineseNames(10000));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> pinyin(
      icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
  std::map<const Old_Prospective_CuModel*, std::string> keys;
  auto group = [&] {
    std::vector<std::pair<std::string, std::shared_ptr<Old_Prospective_CuModel>>> keyed;
    keyed.reserve(list.size());
    for (const auto& r : list) {
      icu::UnicodeString text = icu::UnicodeString::fromUTF8(*r->name);
      pinyin->transliterate(text);
      text.findAndReplace(" ", "");
      std::string key;
      text.toUTF8String(key);
      keyed.emplace_back(std::move(key), r);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<std::string, Records> sections;
    for (const auto& [key, r] : keyed) {
      if (!key.empty()) sections[key.substr(0, 1)].push_back(r);
      keys[r.get()] = key;
    }
    return sections;
  };
  proveSections("BM_GroupTenThousandIcuPerName", group(), list.size(),
                [&](const Old_Prospective_CuModel& r) { return keys[&r]; });
  RunClock clock;
  clock.start();
  for (auto _ : state) benchmark::DoNotOptimize(group());
  clock.stop();
  clock.keep(state, "BM_GroupTenThousandIcuPerName", 0);
}
BENCHMARK(BM_GroupTenThousandIcuPerName)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_ReplaceCachedList(benchmark::State& state) {
  auto list = recordsOf(chineseNames(5000));
  auto& cache = DataBaseSharedInstance::sharedInstance();
  // A list held before, replaced: the cache reads back the new one, row by row.
  cache.replaceContent(recordsOf(chineseNames(7)), DataBaseSharedInstance::kOldCustomers);
  bench::require(cache.replaceContent(list, DataBaseSharedInstance::kOldCustomers),
                 "BM_ReplaceCachedList", "the cache refused the list");
  const auto back = cache.getContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers);
  bench::require(back.size() == list.size(), "BM_ReplaceCachedList",
                 std::to_string(back.size()) + " rows read back of " + std::to_string(list.size()));
  for (size_t i = 0; i < list.size(); ++i)
    bench::require(back[i]->customerId == list[i]->customerId && back[i]->name == list[i]->name &&
                       back[i]->certiCode == list[i]->certiCode,
                   "BM_ReplaceCachedList", "row " + std::to_string(i) + " reads back otherwise");
  RunClock clock;
  for (auto _ : state) {
    clock.start();
    const bool replaced = cache.replaceContent(list, DataBaseSharedInstance::kOldCustomers);
    clock.stop();
    bench::require(replaced, "BM_ReplaceCachedList", "the cache refused the list");
  }
  clock.keep(state, "BM_ReplaceCachedList", 0);
}
BENCHMARK(BM_ReplaceCachedList)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond);

using bench::ShownStack;

// The book as its first frame shows it: a row for each of the cache's
// `customers`, and on top the first of them in pinyin order.
void proveBook(const char* benchmark, const Revision_MyCustomerController& book, size_t customers) {
  const auto& table = *book.oldCustomerT();
  size_t rows = 0;
  for (int s = 0; s < table.numberOfSections(); ++s)
    rows += static_cast<size_t>(table.numberOfRowsInSection(s));
  bench::require(rows == customers, benchmark,
                 std::to_string(rows) + " rows for " + std::to_string(customers) + " customers");
  const auto records = Sort_Group<Old_Prospective_CuModel>::transToPinYin_SourtCustomerModel(
      recordsOf(chineseNames(customers)));
  bench::require(records && !records->empty() && bench::showsText(table, *records->front()->name),
                 benchmark, "the first customer is not shown on top");
}

// The cache as the book writes it: the records grouped first, so each row
// keeps its name's sort key, and written as the table shows them.
void fillOldCustomerCache(size_t count) {
  const auto grouped = groupCustomers(recordsOf(chineseNames(count)));
  DataBaseSharedInstance::sharedInstance().replaceContent(shownOrder(grouped),
                                                          DataBaseSharedInstance::kOldCustomers);
}

// The book pushed on a cache of 5,000 old customers (no request goes out: the
// cache is full) until its first frame is laid out (range 0), drawn into the
// frame buffer (1), drawn through the desktop window's path, the whole screen
// into the window's kept buffer (2), or drawn into a new picture (3).
void BM_OpenBookOnFullCache(benchmark::State& state) {
  fillOldCustomerCache(5000);
  ShownStack screen;
  {
    auto book = std::make_shared<Revision_MyCustomerController>();
    screen.stack->pushViewController(book, false);
    screen.drawFrame();
    proveBook("BM_OpenBookOnFullCache", *book, 5000);
    screen.stack->popViewControllerAnimated(false);
    platform::ui::Application::shared().layoutIfNeeded();
  }
  for (auto _ : state) {
    auto book = std::make_shared<Revision_MyCustomerController>();
    screen.stack->pushViewController(book, false);
    if (state.range(0) == 0) platform::ui::Application::shared().layoutIfNeeded();
    if (state.range(0) == 1) screen.drawFrame();
    if (state.range(0) == 2) screen.windowFrame();
    if (state.range(0) == 3) screen.snapshotFrame();
    state.PauseTiming();
    screen.stack->popViewControllerAnimated(false);
    platform::ui::Application::shared().layoutIfNeeded();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenBookOnFullCache)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The goal for the book's first frame drawn, in ms, by customers.
const std::map<int64_t, double> kFirstFrameGoalMs = {{50000, 35}, {100000, 70}};

// The book at scale: pushed on a cache of range(0) old customers until its
// first frame is laid out (range(1) 0) or drawn into the frame buffer (1).
// Three runs of twenty iterations; the drawn frame's time of each run is
// kept for the verdict.
void BM_OpenBookAtScale(benchmark::State& state) {
  fillOldCustomerCache(static_cast<size_t>(state.range(0)));
  ShownStack screen;
  {
    auto book = std::make_shared<Revision_MyCustomerController>();
    screen.stack->pushViewController(book, false);
    screen.drawFrame();
    proveBook("BM_OpenBookAtScale", *book, static_cast<size_t>(state.range(0)));
    screen.stack->popViewControllerAnimated(false);
    platform::ui::Application::shared().layoutIfNeeded();
  }
  RunClock clock;
  for (auto _ : state) {
    clock.start();
    auto book = std::make_shared<Revision_MyCustomerController>();
    screen.stack->pushViewController(book, false);
    if (state.range(1) == 0)
      platform::ui::Application::shared().layoutIfNeeded();
    else
      screen.drawFrame();
    clock.stop();
    state.PauseTiming();
    screen.stack->popViewControllerAnimated(false);
    platform::ui::Application::shared().layoutIfNeeded();
    book.reset();
    state.ResumeTiming();
  }
  state.counters["customers"] = static_cast<double>(state.range(0));
  if (state.range(1) == 1) clock.keep(state, "BM_OpenBookAtScale", state.range(0));
}
BENCHMARK(BM_OpenBookAtScale)
    ->ArgsProduct({{1000, 5000, 20000, 50000, 100000}, {0, 1}})
    ->Iterations(20)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The yardstick of the book's first frame, in the same run: the plainest
// road to what a frame of all the rows needs, the same cache's rows read
// by bare SQLite calls (each row's customerId, name and sort key into plain
// values) and put in the order of their keys by one std::sort.
void BM_OpenBookYardstick(benchmark::State& state) {
  const auto customers = static_cast<size_t>(state.range(0));
  fillOldCustomerCache(customers);
  const auto file = platform::AppPaths::shared().documentsDir() / "mydataBase.sqlite3";
  struct Row {
    int64_t id;
    std::string name;
    std::string key;
  };
  RunClock clock;
  for (auto _ : state) {
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    std::vector<Row> rows;
    rows.reserve(customers);
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select customerId,name,pinY from oldCustomersForm", -1, &select,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(select) == SQLITE_ROW) {
        auto text = [select](int column) {
          const auto* bytes = sqlite3_column_text(select, column);
          return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                     static_cast<size_t>(sqlite3_column_bytes(select, column)))
                       : std::string();
        };
        rows.push_back({sqlite3_column_int64(select, 0), text(1), text(2)});
      }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    clock.stop();
    bench::require(rows.size() == customers, "BM_OpenBookYardstick",
                   std::to_string(rows.size()) + " rows of " + std::to_string(customers));
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["customers"] = static_cast<double>(customers);
  clock.keep(state, "BM_OpenBookYardstick", state.range(0));
}
BENCHMARK(BM_OpenBookYardstick)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(20)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The smallest and the middle of a benchmark's runs' wall times, in ms;
// none for none.
std::optional<std::pair<double, double>> minAndMedian(const std::string& benchmark,
                                                      int64_t argument) {
  const auto it = runs.find({benchmark, argument});
  if (it == runs.end() || it->second.wall.empty()) return std::nullopt;
  return bench::minAndMedian(it->second.wall);
}

// Prints the first frame's figures beside the yardstick's; whether every
// goal measured was met by the median of three runs or more.
bool firstFrameVerdict() {
  bool met = true;
  for (const auto& [customers, goal] : kFirstFrameGoalMs) {
    const auto frame = minAndMedian("BM_OpenBookAtScale", customers);
    if (!frame) continue;  // not run this time
    const auto yardstick = minAndMedian("BM_OpenBookYardstick", customers);
    const size_t count = runs[{"BM_OpenBookAtScale", customers}].wall.size();
    const bool ok = count >= 3 && frame->second <= goal;
    met = met && ok;
    char beside[160] = "yardstick not run";
    if (yardstick && yardstick->second > 0)
      std::snprintf(beside, sizeof beside,
                    "yardstick min %.1f ms, median %.1f ms (median %.2f of it)", yardstick->first,
                    yardstick->second, frame->second / yardstick->second);
    std::printf(
        "book's first frame drawn at %lld customers: min %.1f ms, median %.1f ms of %zu runs; "
        "%s; goal %.0f ms: %s\n",
        static_cast<long long>(customers), frame->first, frame->second, count, beside, goal,
        bench::verdictWord(ok, count).c_str());
  }
  return met;
}

// One scroll step (a row's height) of the old customers' table: layout and
// drawing of the rows then visible, into a picture of the table kept from
// frame to frame.
void BM_ScrollStepOfTheBook(benchmark::State& state) {
  fillOldCustomerCache(5000);
  ShownStack screen;
  auto book = std::make_shared<Revision_MyCustomerController>();
  screen.stack->pushViewController(book, false);
  screen.drawFrame();
  proveBook("BM_ScrollStepOfTheBook", *book, 5000);
  auto table = book->oldCustomerT();
  const double scale = platform::ui::Screen::main().scale();
  const auto frame = table->frame();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(frame.width() * scale),
                                 static_cast<int>(frame.height() * scale));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -frame.x(), -frame.y());
  const double end = table->contentSize().height - table->bounds().height();
  double y = 0;
  RunClock clock;
  clock.start();
  for (auto _ : state) {
    y = y + 45 > end ? 0 : y + 45;
    table->setContentOffset(platform::ui::Point(0, y));
    platform::ui::Application::shared().layoutIfNeeded();
    platform::ui::GraphicsContext context(cr);
    platform::render::drawTree(context, *table);
    cairo_surface_flush(surface);
  }
  clock.stop();
  clock.keep(state, "BM_ScrollStepOfTheBook", 0);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_ScrollStepOfTheBook)->Iterations(500)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The "5074" answer of `count` customers as the server writes it (about 370
// bytes of text each), enciphered with the fixed key: the envelope's text.
std::string bookAnswer(size_t count) {
  const auto names = chineseNames(count);
  nlohmann::json list = nlohmann::json::array();
  std::mt19937 random(3);
  auto digits = [&random](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  for (size_t i = 0; i < count; ++i)
    list.push_back({{"customerId", 1000000 + i},
                    {"realName", names[i]},
                    {"gender", i % 2 ? "M" : "F"},
                    {"certiType", "1"},
                    {"certiCode", "11010519" + digits(6) + digits(4)},
                    {"birthday", "19" + digits(2) + "-0" + digits(1) + "-1" + digits(1)},
                    {"age", digits(2)},
                    {"userName", "13" + digits(9)},
                    {"contectTel", "010-" + digits(8)},
                    {"email", "c" + digits(6) + "@mail.example.com"},
                    {"address", "北京市朝阳区建国路" + digits(3) + "号"},
                    {"job", "职员"},
                    {"companyName", "某某有限公司"},
                    {"dividendFee", digits(3) + ".00"},
                    {"survivalFee", "0.00"},
                    {"transSurvFee", "0.00"},
                    {"classify", "A"}});
  const auto result = service::SecurityString::compressAndEncryption_3DES(
      service::compactJson({{"code", 200}, {"customerList", list}}), "");
  return service::compactJson({{"header", {{"auth", 0}, {"serviceCode", "5074"}}},
                               {"body", {{"result", result.value_or("")}}}});
}

// A server on a free port that answers every request with `answer`.
struct BookServer {
  explicit BookServer(std::string answerText) : answer(std::move(answerText)) {
    http.Post("/vek/main", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(answer, "application/json;charset=UTF-8");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BookServer() {
    http.stop();
    thread.join();
  }
  std::string answer;
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

// The figures of one run of the book taking its answer, in seconds.
struct AnswerRun {
  double wait = 0, work = 0;
};
std::map<int64_t, std::vector<AnswerRun>> answerRuns;

// The book pushed on an empty cache, its "5074" answered with range(0)
// customers by a local server: the time to its first frame (the request on
// its way), to its rows shown, and the longest the main loop kept a task
// waiting meanwhile (gap_s); beside it (work_s) the reading, grouping and
// caching of the same answer done in one go on one thread, as the main
// thread did before. Real time; each iteration a run of its own, kept for
// the verdict, the counters the last run's.
void BM_BookAnswerAtScale(benchmark::State& state) {
  const auto customers = static_cast<size_t>(state.range(0));
  BookServer server(bookAnswer(customers));
  auto& settings = platform::Settings::shared();
  settings.set(platform::setting::kServerBaseUrl,
               "http://127.0.0.1:" + std::to_string(server.port));
  kit::installRequestPresenter();
  auto& session = SharedInstance::sharedInstance();
  session.setAppToken("T0K3N");
  session.setUserId("1024");
  session.setPassword("123456");
  session.setAlreadyLanded(true);
  auto& cache = DataBaseSharedInstance::sharedInstance();
  auto& loop = platform::RunLoop::main();
  ShownStack screen;
  double firstFrame = 0, shown = 0, gap = 0, work = 0;
  for (auto _ : state) {
    cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&start] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto book = std::make_shared<Revision_MyCustomerController>();
    screen.stack->pushViewController(book, false);
    screen.drawFrame();
    firstFrame = seconds();
    gap = firstFrame;
    constexpr double kTurn = 0.002;
    while (book->oldCustomerT()->listDataArr.size() != customers && seconds() < 600) {
      const double before = seconds();
      loop.runFor(kTurn);
      gap = std::max(gap, seconds() - before - kTurn);
    }
    screen.drawFrame();
    shown = seconds();
    proveBook("BM_BookAnswerAtScale", *book, customers);
    bench::require(
        cache.getListContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers).size() ==
            customers,
        "BM_BookAnswerAtScale", "the book is not cached whole");
    screen.stack->popViewControllerAnimated(false);
    platform::ui::Application::shared().layoutIfNeeded();
    book.reset();
    loop.runFor(0.5);  // what the book held is freed off the main thread

    const auto workStart = std::chrono::steady_clock::now();
    auto reading = readAnswer(server.answer, "", "5074", "", AnswerBounds::fromSettings());
    auto grouped = groupCustomers(customerRecordsOf(reading.answer["customerList"]));
    cache.replaceContent(grouped.list, DataBaseSharedInstance::kOldCustomers);
    work = std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
    bench::require(grouped.list.size() == customers, "BM_BookAnswerAtScale",
                   "the yardstick read " + std::to_string(grouped.list.size()) + " customers");
    state.SetIterationTime(shown);
    answerRuns[state.range(0)].push_back({gap, work});
  }
  state.counters["wire_MB"] = static_cast<double>(server.answer.size()) / (1 << 20);
  state.counters["first_frame_s"] = firstFrame;
  state.counters["shown_s"] = shown;
  state.counters["gap_s"] = gap;
  state.counters["work_s"] = work;
}
BENCHMARK(BM_BookAnswerAtScale)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Grouping 10,000 names beside the like-for-like ICU path, by the medians of
// the runs' CPU times: whether it was at least kGroupGoalTimesFaster times
// faster; none when either was not run.
std::optional<bool> groupingVerdict() {
  const auto group = runs.find({"BM_GroupTenThousand", 0});
  const auto icu = runs.find({"BM_GroupTenThousandIcuPerName", 0});
  if (group == runs.end() || icu == runs.end()) return std::nullopt;
  const auto [groupMin, groupMedian] = bench::minAndMedian(group->second.cpu);
  const auto [icuMin, icuMedian] = bench::minAndMedian(icu->second.cpu);
  const size_t count = std::min(group->second.cpu.size(), icu->second.cpu.size());
  const double faster = icuMedian / groupMedian;
  const bool ok = count >= 3 && faster >= kGroupGoalTimesFaster;
  std::printf(
      "grouping 10,000 names, CPU time: min %.2f ms, median %.2f ms of %zu runs; one ICU "
      "transliteration per name and one sort min %.1f ms, median %.1f ms of %zu; %.0f times "
      "faster in the medians; goal at least %.0f times: %s\n",
      groupMin, groupMedian, group->second.cpu.size(), icuMin, icuMedian, icu->second.cpu.size(),
      faster, kGroupGoalTimesFaster, bench::verdictWord(ok, count).c_str());
  return ok;
}

// A benchmark's wall time an iteration beside its bound: whether the median
// of the runs was within it; none when it was not run.
std::optional<bool> boundVerdict(const char* what, const char* benchmark, double goalMs) {
  const auto it = runs.find({benchmark, 0});
  if (it == runs.end() || it->second.wall.empty()) return std::nullopt;
  const auto [wallMin, wallMedian] = bench::minAndMedian(it->second.wall);
  const auto [cpuMin, cpuMedian] = bench::minAndMedian(it->second.cpu);
  const size_t count = it->second.wall.size();
  const bool ok = count >= 3 && wallMedian <= goalMs;
  std::printf(
      "%s, wall time: min %.2f ms, median %.2f ms of %zu runs (the thread's CPU time min %.2f "
      "ms, median %.2f ms); goal %.1f ms: %s\n",
      what, wallMin, wallMedian, count, cpuMin, cpuMedian, goalMs,
      bench::verdictWord(ok, count).c_str());
  return ok;
}

// The book taking its answer, at each count of customers run: whether the
// main loop's longest wait stayed within kAnswerWaitGoalSeconds in the median
// run, beside the same work done on one thread; none when it was not run.
std::optional<bool> answerVerdict() {
  if (answerRuns.empty()) return std::nullopt;
  bool met = true;
  for (const auto& [customers, all] : answerRuns) {
    // The rows' time is the benchmark's own figure (its mean).
    const auto [waitMin, wait] = bench::minAndMedian(all, &AnswerRun::wait);
    const auto [workMin, work] = bench::minAndMedian(all, &AnswerRun::work);
    const bool ok = wait <= kAnswerWaitGoalSeconds;
    std::printf(
        "the book's answer of %lld customers: longest main-loop wait min %.3f s, median %.3f s "
        "of %zu runs; the same work in one go on one thread min %.2f s, median %.2f s; goal at "
        "most %.1f s: %s\n",
        static_cast<long long>(customers), waitMin, wait, all.size(), workMin, work,
        kAnswerWaitGoalSeconds, bench::verdictWord(ok, all.size()).c_str());
    met = met && ok && all.size() >= 3;
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::runInDataFolder("customers_bench", argc, argv);
  if (status != 0) return status;
  std::string missed;
  auto note = [&missed](std::optional<bool> met, const char* what) {
    if (met == false) missed += (missed.empty() ? "" : ", ") + std::string(what);
  };
  note(groupingVerdict(), "grouping 10,000 names");
  note(boundVerdict("replacing 5,000 cached customers", "BM_ReplaceCachedList", kReplaceGoalMs),
       "replacing the cached list");
  note(boundVerdict("a scroll step of the book", "BM_ScrollStepOfTheBook", kScrollStepGoalMs),
       "the book's scroll step");
  note(firstFrameVerdict(), "the book's first frame");
  note(answerVerdict(), "the main-loop wait while the book takes its answer");
  if (missed.empty()) return 0;
  std::printf("goal missed: %s\n", missed.c_str());
  return 1;
}
