// Hostile pages in the web view beside a plain one: for each, the longest
// the main run loop kept a task waiting while the page loaded (and was
// drawn), and how far the process's resident memory grew at its peak. Each
// page loads in a process of its own (the program runs itself once per
// page), from a local server, in a web view on a shown screen, three runs;
// before its figures count, the page must show its text. The goal: in the
// median run, no wait over kWaitGoalSeconds and a peak growth under
// kGrowthGoalMB. Then pages opened and closed
// two hundred times over (a view made, the page asked for, the view gone a
// few milliseconds later, or once the page is shown whole), then opened
// once: the longest wait, the peak growth, and how long the dropped
// readings took to end after the last close. Three such runs stand beside
// three of one open of the same page; the benchmark fails when their
// median peak growth is past one open's and a tenth. The run ends non-zero,
// naming the pages that missed, when one does. Not a timed test: run it on
// a quiet machine, from a release build.
//   web_pages_bench            every page, one verdict each
//   web_pages_bench <page>     that page alone
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/background.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/heap_policy.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/web/web_view.h"
#include "proof.h"
#include "run_times.h"
#include "shown_stack.h"
#include "support/hostile_pages.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string nestedDivs(int count, const std::string& text) {
  std::string page;
  for (int i = 0; i < count; ++i) page += "<div>";
  return page + text;
}

// One rule whose first step no element has, then thirty descendant steps,
// over 120 nested elements (755 bytes), padded past 64 KB or not.
std::string unmatchableRulePage(bool padded) {
  std::string page = "<html><head><style>x";
  for (int i = 0; i < 30; ++i) page += " div";
  page += "{color:red}</style></head><body>" + nestedDivs(120, "deep text") + "</body></html>";
  if (padded) page += "<!--" + std::string(70 * 1024, ' ') + "-->";
  return page;
}

std::string linkingPage(int sheets, const std::string& name) {
  std::string page = "<html><head>";
  for (int i = 0; i < sheets; ++i)
    page += "<link rel=\"stylesheet\" href=\"/" + name + std::to_string(i) + ".css\">";
  return page + "</head><body>" + nestedDivs(25, "styled") + "</body></html>";
}

// Four megabytes of ordinary rules.
const std::string& largeSheet() {
  static const std::string sheet = [] {
    std::string s;
    for (int i = 0; s.size() < (size_t{4} << 20); ++i)
      s += ".c" + std::to_string(i) + " p span { color: #336699; margin: 1px 2px }\n";
    return s;
  }();
  return sheet;
}

// Four thousand rules of twenty steps, all but the first fitting the page
// (292 KB).
const std::string& heavySheet() {
  static const std::string sheet = [] {
    std::string s;
    for (int i = 0; i < 4000; ++i) {
      s += ".r" + std::to_string(i);
      for (int step = 0; step < 19; ++step) s += step % 5 == 4 ? " > div" : " div";
      s += " { color: #336699; margin: 1px }\n";
    }
    return s;
  }();
  return sheet;
}

const std::string& bigPicture() {
  static const std::string png = [] {
    auto image = platform::ui::Image::draw({4096, 4096}, 1, [](platform::ui::GraphicsContext& c) {
      c.fillRect({0, 0, 4096, 4096}, platform::ui::Color::rgb(0, 0, 160));
    });
    const auto bytes = image->pngData();
    return std::string(bytes.begin(), bytes.end());
  }();
  return png;
}

// Four thousand rules whose last step is the universal one
// (`*:nth-child(N)`, `.cN *`, `.cN ~ *`), over a page whose divisions carry
// some of those classes.
std::string universalRulesPage() {
  std::string page = "<html><head><style>";
  for (int i = 0; i < 4000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 3) {
      case 0:
        page += "*:nth-child(" + n + ")";
        break;
      case 1:
        page += ".c" + n + " *";
        break;
      default:
        page += ".c" + n + " ~ *";
        break;
    }
    page += " { color: #336699 }\n";
  }
  page += "</style></head><body>";
  for (int i = 0; i < 400; ++i)
    page += "<div class=\"c" + std::to_string(i * 10) + "\"><p>text</p><span>more</span></div>";
  return page + "<p>the end</p></body></html>";
}

// A thousand rules of every combinator over 8,000 paragraphs in twenty
// divisions (within the bounds).
std::string mixedCombinatorPage() {
  std::string page = "<html><head><style>";
  const char* shapes[] = {"div p + p ~ p.c", "div > p ~ p + p.c", "body div p ~ p.c",
                          "div > p + p p.c"};
  for (int i = 0; i < 1000; ++i)
    page += shapes[i % 4] + std::to_string(i) + " { color: #336699 }\n";
  page += "</style></head><body>";
  for (int d = 0; d < 20; ++d) {
    page += "<div>";
    for (int i = 0; i < 400; ++i)
      page += "<p class=\"c" + std::to_string((d * 400 + i) % 1000) + "\">paragraph " +
              std::to_string(d * 400 + i) + "</p>";
    page += "</div>";
  }
  return page + "<p>the end</p></body></html>";
}

struct Page {
  const char* name;
  std::function<std::string()> html;
  const char* shows;
  int cycles = 0;      // opened and closed this many times (0: loaded once)
  bool shown = false;  // each time shown whole before it is closed
};

// 80 KB of plain paragraphs.
std::string plainPage80KB() {
  std::string page = "<html><body>";
  for (int i = 0; page.size() < 80 * 1024; ++i)
    page += "<p>a plain paragraph of a page, number " + std::to_string(i) + "</p>";
  return page + "<p>the end</p></body></html>";
}

constexpr const char* kCutNote = platform::ui::HtmlDocument::kCutPageNote;

const Page kPages[] = {
    {"plain",
     [] {
       std::string page =
           "<html><head><style>p { color: #333 } h1 { color: #fc8320 }</style>"
           "</head><body><h1>Heading</h1>";
       for (int i = 0; i < 40; ++i) page += "<p>paragraph " + std::to_string(i) + " of text</p>";
       return page + "<p>the end</p></body></html>";
     },
     "the end"},
    {"unmatchable-rule-755B", [] { return unmatchableRulePage(false); }, "deep text"},
    {"unmatchable-rule-padded-70KB", [] { return unmatchableRulePage(true); }, "deep text"},
    {"200-sheets-of-4MB", [] { return linkingPage(200, "large"); }, "styled"},
    {"sheet-of-4000-heavy-rules", [] { return linkingPage(1, "heavy"); }, "styled"},
    {"picture-4096x4096",
     [] { return std::string("<html><body><p>above</p><img src=\"/big.png\"><p>below</p>"); },
     "below"},
    {"span-grid-200-rows",
     [] {
       std::string page = "<html><body><table>";
       for (int i = 0; i < 200; ++i)
         page += "<tr><td colspan=1000000 rowspan=1000000>row" + std::to_string(i) + "</td></tr>";
       return page + "</table><p>after the table</p></body></html>";
     },
     kCutNote},
    {"100000-self-closed-divs",
     [] {
       std::string page = "<html><body>";
       for (int i = 0; i < 100000; ++i) page += "<div/>";
       return page + "the end</body></html>";
     },
     "the end"},
    {"10500-paragraphs", [] { return testenv::paragraphsPage(10500); }, kCutNote},
    {"20000-rows", [] { return testenv::rowsPage(20000, "td"); }, kCutNote},
    {"200-rows-of-colspan-1000", [] { return testenv::rowsPage(200, "td colspan=1000"); },
     kCutNote},
    {"4000-universal-step-rules", universalRulesPage, "the end"},
    {"mixed-combinators-8000-paragraphs", mixedCombinatorPage, "the end"},
    {"adjacent-siblings-735KB", [] { return testenv::adjacentSiblingPage(); }, "the end"},
    {"plain-80KB", plainPage80KB, "the end"},
    {"adjacent-siblings-735KB-x200", [] { return testenv::adjacentSiblingPage(); }, "the end", 200},
    {"plain-80KB-x200", plainPage80KB, "the end", 200},
    {"plain-80KB-shown-x200", plainPage80KB, "the end", 200, true},
};

// The process's resident set now and at its peak, in bytes.
size_t statusBytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field))) * 1024;
  return 0;
}

// The goals of a page opened once.
constexpr double kWaitGoalSeconds = 0.5;
constexpr double kGrowthGoalMB = 300;

// The runs of each page.
constexpr int kRuns = 3;

int runPage(const Page& page, bool once) {
  // The heap as the application keeps it.
  platform::keepFreedHeapMemory();
  platform::RunLoop::main().reset(std::make_shared<platform::SystemClock>());
  const std::string html = page.html();
  largeSheet();
  heavySheet();
  bigPicture();
  httplib::Server server;
  server.Get("/page.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(html, "text/html; charset=utf-8");
  });
  server.Get(R"(/large\d+\.css)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(largeSheet(), "text/css");
  });
  server.Get(R"(/heavy\d+\.css)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(heavySheet(), "text/css");
  });
  server.Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(bigPicture(), "image/png");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });

  bench::ShownStack screen;
  auto web = std::make_shared<platform::ui::WebView>(platform::ui::Rect{0, 64, 320, 504});
  screen.stack->topViewController()->view()->addSubview(web);
  screen.drawFrame();

  // A task posted every few milliseconds: how long each waited to run.
  std::atomic<bool> watching{true};
  std::atomic<long long> longestWaitUs{0};
  std::thread poster([&] {
    while (watching) {
      const auto posted = Clock::now();
      platform::RunLoop::main().post([&, posted] {
        const long long waited =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted).count();
        long long seen = longestWaitUs;
        while (waited > seen && !longestWaitUs.compare_exchange_weak(seen, waited)) {
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  // The peak counts from here (what making the sheets and the picture took
  // goes).
  std::ofstream("/proc/self/clear_refs") << "5";
  const size_t before = statusBytes("VmRSS:");
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/page.html";
  // Opened and closed: each view asks for the page, its reading begins, and
  // the view goes; then the readings left behind end.
  double ending = 0;
  const auto start = Clock::now();
  const int cycles = once ? 0 : page.cycles;
  for (int i = 0; i < cycles; ++i) {
    auto view = std::make_shared<platform::ui::WebView>(platform::ui::Rect{0, 64, 320, 504});
    screen.stack->topViewController()->view()->addSubview(view);
    if (page.shown) {  // shown whole, its tiles drawn, before it goes
      view->loadURL(url);
      platform::RunLoop::main().runUntil([&] { return !view->isLoading(); }, 600);
    } else {
      view->loadHTMLString(html);
      platform::RunLoop::main().runFor(0.005);
    }
    screen.drawFrame();
    view->removeFromSuperview();
    view.reset();
  }
  if (cycles > 0) {
    const auto closed = Clock::now();
    platform::RunLoop::main().runUntil([] { return platform::backgroundThreadsRunning() == 0; },
                                       600);
    ending = std::chrono::duration<double>(Clock::now() - closed).count();
  }
  web->loadURL(url);
  const bool loaded = platform::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600);
  screen.drawFrame();
  platform::RunLoop::main().runFor(0.2);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  watching = false;
  poster.join();
  platform::RunLoop::main().runPending();

  bench::require(loaded, page.name, "the page did not finish loading");
  bench::require(
      web->document() && web->document()->textContent().find(page.shows) != std::string::npos,
      page.name, std::string("the page does not show \"") + page.shows + "\"");
  const size_t peak = statusBytes("VmHWM:");
  std::printf("%-30s load %7.2f s   longest main-loop wait %7.3f s   peak growth %6.1f MB",
              page.name, seconds, longestWaitUs / 1e6,
              (peak > before ? peak - before : 0) / 1048576.0);
  if (cycles > 0) std::printf("   readings ended %.3f s after the last close", ending);
  std::printf("\n");
  std::fflush(stdout);
  server.stop();
  serving.join();
  std::_Exit(0);  // the pages' background work is not waited for
}

// The figures of a page's run: its longest main-loop wait in seconds, its
// peak growth in MB.
struct Figures {
  double wait = 0, growth = 0;
};

// The number after `label` in a run's line.
std::optional<double> figureAfter(const std::string& line, const char* label) {
  const size_t at = line.find(label);
  if (at == std::string::npos) return std::nullopt;
  return std::atof(line.c_str() + at + std::strlen(label));
}

// Runs the page in a process of its own (`once`: opened once, without its
// cycles); its line is printed, its figures returned (none when the run
// failed).
std::optional<Figures> runChild(const Page& page, bool once) {
  const std::string command = std::string("/proc/") + std::to_string(::getpid()) + "/exe --child " +
                              page.name + (once ? " once" : "");
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return std::nullopt;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = ::pclose(out);
  std::fputs(text.c_str(), stdout);
  const auto wait = figureAfter(text, "longest main-loop wait");
  const auto growth = figureAfter(text, "peak growth");
  if (status != 0 || !wait || !growth) return std::nullopt;
  return Figures{*wait, *growth};
}

using bench::minAndMedian;

// A page opened once, three runs: whether its median run kept within the
// goals.
bool runOnce(const Page& page) {
  std::vector<Figures> runs;
  for (int i = 0; i < kRuns; ++i) {
    const auto figures = runChild(page, false);
    if (!figures) {
      std::printf("%s: a run failed\n", page.name);
      return false;
    }
    runs.push_back(*figures);
  }
  const auto [leastWait, wait] = minAndMedian(runs, &Figures::wait);
  const auto [leastGrowth, growth] = minAndMedian(runs, &Figures::growth);
  const bool met = wait <= kWaitGoalSeconds && growth < kGrowthGoalMB;
  std::printf(
      "%s: longest main-loop wait min %.3f / median %.3f s, peak growth min %.1f / median %.1f "
      "MB in %d runs; goal within %.1f s and under %.0f MB: %s\n",
      page.name, leastWait, wait, leastGrowth, growth, kRuns, kWaitGoalSeconds, kGrowthGoalMB,
      met ? "met" : "missed");
  std::fflush(stdout);
  return met;
}

// A cycled page's cycles beside one open of it, taking turns, three runs
// each: whether the cycles' median peak growth was within one open's and a
// tenth.
bool runCycled(const Page& page) {
  std::vector<Figures> cycled, once;
  for (int i = 0; i < kRuns; ++i) {
    const auto one = runChild(page, true);
    const auto cycles = runChild(page, false);
    if (!one || !cycles) {
      std::printf("%s: a run failed\n", page.name);
      return false;
    }
    once.push_back(*one);
    cycled.push_back(*cycles);
  }
  const auto [leastCycled, medianCycled] = minAndMedian(cycled, &Figures::growth);
  const auto [leastOnce, medianOnce] = minAndMedian(once, &Figures::growth);
  const double limit = medianOnce * 1.1;
  const bool met = medianCycled <= limit;
  std::printf(
      "%s: %d cycles then one open, peak growth min %.1f / median %.1f MB; one open min %.1f / "
      "median %.1f MB; goal within one open and a tenth (%.1f MB): %s\n",
      page.name, page.cycles, leastCycled, medianCycled, leastOnce, medianOnce, limit,
      met ? "met" : "missed");
  std::fflush(stdout);
  return met;
}

bool runMeasured(const Page& page) {
  return page.cycles == 0 ? runOnce(page) : runCycled(page);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && argv[1] == std::string("--child")) {
    for (const auto& page : kPages)
      if (page.name == std::string(argv[2]))
        return runPage(page, argc == 4 && argv[3] == std::string("once"));
    return 2;
  }
  std::string missed;
  bool known = argc < 2;
  for (const auto& page : kPages) {
    if (argc >= 2 && page.name != std::string(argv[1])) continue;
    known = true;
    if (!runMeasured(page)) missed += (missed.empty() ? "" : ", ") + std::string(page.name);
  }
  if (!known) {
    std::fprintf(stderr, "no page named %s\n", argv[1]);
    return 2;
  }
  if (missed.empty()) return 0;
  std::printf("goal missed: %s\n", missed.c_str());
  return 1;
}
