#include "platform/ui/web/page_build.h"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/background.h"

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
    return std::nullopt;
  }
  ImagePtr image(const std::string& url) override {
    auto it = arrived_.images.find(url);
    if (it != arrived_.images.end()) return it->second;
    imagesAsked.push_back(url);
    return nullptr;
  }

  std::vector<std::string> styleSheetsAsked;
  std::vector<std::string> imagesAsked;

 private:
  ArrivedResources arrived_;
};

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
  int waiting = 0;
};

Gate& buildGate() {
  static Gate* gate = new Gate;  // lives as long as the process
  return *gate;
}

void passBuildGate() {
  auto& gate = buildGate();
  std::unique_lock lock(gate.mutex);
  if (!gate.closed) return;
  ++gate.waiting;
  gate.changed.wait(lock, [&] { return !gate.closed; });
  --gate.waiting;
}

// Makes the page (`read`: reads it, or takes one read before) and lays it
// out, on a background thread.
void prepareInBackground(std::function<std::unique_ptr<HtmlDocument>(HtmlResources&)> read,
                         Size viewport, ArrivedResources arrived,
                         std::function<void(BuiltPage)> done) {
  runInBackground<BuiltPage>(
      [read = std::move(read), viewport, arrived = std::move(arrived)]() mutable {
        passBuildGate();
        auto resources = std::make_shared<ArrivedOnly>(std::move(arrived));
        BuiltPage page;
        page.readWith = resources;
        page.document = read(*resources);
        page.size = page.document->layout(viewport);
        page.styleSheetsAsked = std::move(resources->styleSheetsAsked);
        page.imagesAsked = std::move(resources->imagesAsked);
        return page;
      },
      std::move(done));
}

}  // namespace

void buildPageInBackground(BoundPage bound, std::string baseUrl, Size viewport,
                           ArrivedResources arrived, std::function<void(BuiltPage)> done) {
  prepareInBackground(
      [bound = std::move(bound), baseUrl = std::move(baseUrl), viewport](HtmlResources& resources) {
        return std::make_unique<HtmlDocument>(bound(), baseUrl, resources, viewport);
      },
      viewport, std::move(arrived), std::move(done));
}

void layOutPageInBackground(std::unique_ptr<HtmlDocument> page, Size viewport,
                            ArrivedResources arrived, std::function<void(BuiltPage)> done) {
  // Held where a copy of the work can reach it; taken back by the one that runs.
  auto held = std::make_shared<std::unique_ptr<HtmlDocument>>(std::move(page));
  prepareInBackground(
      [held](HtmlResources& resources) {
        auto page = std::move(*held);
        page->setResources(resources);
        return page;
      },
      viewport, std::move(arrived), std::move(done));
}

PageBuildGate::PageBuildGate() {
  std::lock_guard lock(buildGate().mutex);
  buildGate().closed = true;
}

PageBuildGate::~PageBuildGate() {
  open();
}

void PageBuildGate::open() {
  auto& gate = buildGate();
  {
    std::lock_guard lock(gate.mutex);
    gate.closed = false;
  }
  gate.changed.notify_all();
}

int PageBuildGate::waiting() const {
  std::lock_guard lock(buildGate().mutex);
  return buildGate().waiting;
}

}  // namespace platform::ui
