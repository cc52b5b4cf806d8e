#include "platform/ui/web/page_build.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/test_gate.h"

namespace platform::ui {

namespace {

// What a page read or laid out off the main thread is answered: the style
// sheets and pictures that had arrived; what it asked for is noted.
class ArrivedOnly : public HtmlResources {
 public:
  explicit ArrivedOnly(ArrivedResources arrived) : arrived_(std::move(arrived)) {}
  std::optional<std::string> styleSheet(const std::string& url) override {
    auto it = arrived_.styleSheets.find(url);
    if (it != arrived_.styleSheets.end()) return it->second;
    styleSheetsAsked.push_back(url);
    if (styleSheetsAsked.size() + imagesAsked.size() == 1) passTestGate(kPageReadGate);
    return std::nullopt;
  }
  ImagePtr image(const std::string& url) override {
    auto it = arrived_.images.find(url);
    if (it != arrived_.images.end()) return it->second;
    imagesAsked.push_back(url);
    if (styleSheetsAsked.size() + imagesAsked.size() == 1) passTestGate(kPageReadGate);
    return nullptr;
  }

  std::vector<std::string> styleSheetsAsked;
  std::vector<std::string> imagesAsked;

 private:
  ArrivedResources arrived_;
};

// Set when the process ends: every page being read stops.
std::atomic<bool>& processEnding() {
  static auto* ending = new std::atomic<bool>(false);  // lives as long as the process
  return *ending;
}

// Whether the end of this run of the application is registered: it is
// registered again by the first page of a later run in the same process (a
// test's), whose pages are wanted again.
struct EndRegistration {
  std::mutex mutex;
  bool registered = false;
};

EndRegistration& endRegistration() {
  static auto* registration = new EndRegistration;  // lives as long as the process
  return *registration;
}

void stopBuildsAtProcessEnd() {
  auto& registration = endRegistration();
  std::lock_guard lock(registration.mutex);
  if (registration.registered) return;
  registration.registered = true;
  processEnding() = false;
  atProcessEnd([] {
    auto& ended = endRegistration();
    std::lock_guard lock(ended.mutex);
    ended.registered = false;
    processEnding() = true;
  });
}

// Pages read or laid out at once in the process: each holds a document
// being made (megabytes for a large page) and a processor.
constexpr int kMaxBuildsAtOnce = 2;

// One page to read or lay out, waiting for its turn.
struct BuildJob {
  std::function<void()> run;  // the work, and its answer posted to the main loop
  BuildAbandon abandon;
  std::shared_ptr<InFlight> flight;  // until its answer has been handled, or it is dropped
};

// The pages waiting to be read or laid out, and the threads at it (at most
// kMaxBuildsAtOnce). The newest waiting page goes first; one no longer
// wanted is dropped before it starts.
struct BuildQueue {
  std::mutex mutex;
  std::deque<BuildJob> waiting;
  int running = 0;
};

BuildQueue& buildQueue() {
  static auto* queue = new BuildQueue;  // lives as long as the process
  return *queue;
}

// Under the queue's lock: the jobs no longer wanted leave the queue (to be
// let go outside the lock).
void takeAbandonedLocked(BuildQueue& queue, std::vector<BuildJob>& dropped) {
  for (auto it = queue.waiting.begin(); it != queue.waiting.end();) {
    if (buildAbandoned(it->abandon)) {
      dropped.push_back(std::move(*it));
      it = queue.waiting.erase(it);
    } else {
      ++it;
    }
  }
}

// A build thread: reads the newest waiting page, then the next, until none
// waits.
void runBuilds() {
  auto& queue = buildQueue();
  for (;;) {
    passTestGate(kPageBuildGate);
    BuildJob job;
    std::vector<BuildJob> dropped;
    {
      std::lock_guard lock(queue.mutex);
      takeAbandonedLocked(queue, dropped);
      if (queue.waiting.empty()) {
        --queue.running;
        return;
      }
      job = std::move(queue.waiting.back());
      queue.waiting.pop_back();
    }
    dropped.clear();
    job.run();
    job = {};  // what it held goes before the next
  }
}

void enqueueBuild(BuildJob job) {
  auto& queue = buildQueue();
  std::vector<BuildJob> dropped;
  bool startThread = false;
  {
    std::lock_guard lock(queue.mutex);
    takeAbandonedLocked(queue, dropped);
    queue.waiting.push_back(std::move(job));
    if (queue.running < kMaxBuildsAtOnce) {
      ++queue.running;
      startThread = true;
    }
  }
  dropped.clear();  // what they held goes here, outside the lock
  if (startThread) runInBackground(runBuilds);
}

}  // namespace

bool buildAbandoned(const BuildAbandon& abandon) {
  return processEnding() || (abandon && *abandon);
}

// The page is read and laid out on a build thread; an abandoned page is not
// laid out.
void buildPageInBackground(BoundPage bound, std::string baseUrl, Size viewport,
                           ArrivedResources arrived, std::function<void(BuiltPage)> done,
                           BuildAbandon abandon) {
  stopBuildsAtProcessEnd();
  auto flight = std::make_shared<InFlight>();
  BuildJob job;
  job.abandon = abandon;
  job.flight = flight;
  job.run = [bound = std::move(bound), baseUrl = std::move(baseUrl), viewport,
             arrived = std::move(arrived), done = std::move(done), abandon = std::move(abandon),
             flight]() mutable {
    auto page = std::make_shared<BuiltPage>();
    {
      auto resources = std::make_shared<ArrivedOnly>(std::move(arrived));
      page->readWith = resources;
      const auto abandoned = [abandon] { return buildAbandoned(abandon); };
      BoundedHtml bounded = bound();
      // A page whose layout passes its bound is read again from here, cut
      // shorter.
      const std::string source = bounded.html;
      for (;;) {
        const size_t elements = bounded.elements;
        resources->styleSheetsAsked.clear();
        resources->imagesAsked.clear();
        page->document = std::make_unique<HtmlDocument>(std::move(bounded), baseUrl, *resources,
                                                        viewport, abandoned);
        if (buildAbandoned(abandon)) break;
        log("web page", "laying out " + std::to_string(elements) + " elements");
        page->size = page->document->layout(viewport);
        const LayoutReach reach = page->document->layoutReach();
        log("web page", "laid out in " + std::to_string(reach.steps) + " steps" +
                            (reach.whole ? "" : ", past the bound"));
        if (reach.whole || elements <= 1 || buildAbandoned(abandon)) break;
        // The elements before where the layout stopped cost it its bound:
        // half of them, at most half the page, fits.
        const size_t shorter = std::max<size_t>(1, std::min(elements, reach.reached) / 2);
        page->document.reset();
        bounded = HtmlDocument::bound(source, abandoned, shorter);
      }
      page->styleSheetsAsked = std::move(resources->styleSheetsAsked);
      page->imagesAsked = std::move(resources->imagesAsked);
    }
    // What was read for no one goes here, on the build thread.
    if (buildAbandoned(abandon)) page.reset();
    bound = nullptr;
    RunLoop::main().post([done = std::move(done), page, flight] {
      if (page) done(std::move(*page));
      flight->release();
    });
  };
  enqueueBuild(std::move(job));
}

}  // namespace platform::ui
