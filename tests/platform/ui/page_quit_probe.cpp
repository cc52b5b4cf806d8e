// A process that ends, as the application ends, while a long page is read
// in the background (hostile_pages_test.cpp): it prints "quitting" and whether
// the page was still being read, then ends its background work and exits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/background.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/web/page_build.h"

int main(int argc, char** argv) {
  using namespace platform::ui;
  const double readFor = argc > 1 ? std::atof(argv[1]) : 1.0;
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
  buildPageInBackground([&page] { return HtmlDocument::bound(page); }, "", {320, 480}, {},
                        [&built](BuiltPage) { built = true; });
  platform::RunLoop::main().runFor(readFor);
  std::printf("quitting %s\n", built ? "built" : "reading");
  std::fflush(stdout);
  platform::endProcessWork(10);
  return 0;
}
