// A process that ends, as the application ends, while a long page is read
// in the background (hostile_pages_test.cpp): once the page's layout measures
// its text it prints "quitting", whether the page was still being read and the
// pieces of text measured so far; then it ends its background work and prints
// whether every thread was joined and the pieces measured after the stop.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/background.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/web/page_build.h"

int main(int argc, char** argv) {
  using namespace platform::ui;
  const double readFor = argc > 1 ? std::atof(argv[1]) : 60.0;
  // Registered before the pages' own stop, so run after it: the pieces of
  // text measured once the pages were told to stop.
  uint64_t atStop = 0;
  platform::atProcessEnd([&atStop] { atStop = HtmlDocument::textsMeasuredInProcess(); });
  // Nine thousand paragraphs of ten words each, every word its own, in a
  // table's cell: the layout measures each word three times (for the
  // cell's narrowest, widest and own width), seconds of work.
  std::string page = "<html><body><table><tr><td>";
  for (int i = 0; i < 9000; ++i) {
    page += "<p>";
    for (int w = 0; w < 10; ++w) page += "w" + std::to_string(i * 10 + w) + " ";
    page += "</p>";
  }
  page += "</td></tr></table></body></html>";
  // The fonts and the HTML plug-in are loaded first, as in an application
  // that has shown its first screen.
  bool built = false;
  buildPageInBackground([] { return HtmlDocument::bound("<p>first</p>"); }, "", {320, 480}, {},
                        [&built](BuiltPage) { built = true; });
  while (!built) platform::RunLoop::main().runFor(0.01);
  built = false;
  const uint64_t measuredFirst = HtmlDocument::textsMeasuredInProcess();
  buildPageInBackground([&page] { return HtmlDocument::bound(page); }, "", {320, 480}, {},
                        [&built](BuiltPage) { built = true; });
  // The process ends once the page's layout is under way (its text being
  // measured), or after readFor seconds.
  const auto start = std::chrono::steady_clock::now();
  while (!built && HtmlDocument::textsMeasuredInProcess() == measuredFirst &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < readFor)
    platform::RunLoop::main().runFor(0.01);
  const uint64_t atQuit = HtmlDocument::textsMeasuredInProcess();
  std::printf("quitting %s %llu\n", built ? "built" : "reading",
              static_cast<unsigned long long>(atQuit - measuredFirst));
  std::fflush(stdout);
  const bool joined = platform::endProcessWork(10);
  std::printf("ended %s %llu\n", joined ? "joined" : "left",
              static_cast<unsigned long long>(HtmlDocument::textsMeasuredInProcess() - atStop));
  std::fflush(stdout);
  return 0;
}
