#include "platform/ui/web/page_build.h"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/background.h"

namespace platform::ui {

namespace {

// What a page read off the main thread is answered: the style sheets that
// had arrived, and no picture; what it asked for is noted.
class ReadResources : public HtmlResources {
 public:
  explicit ReadResources(std::map<std::string, std::string> styleSheets)
      : styleSheets_(std::move(styleSheets)) {}
  std::optional<std::string> styleSheet(const std::string& url) override {
    auto it = styleSheets_.find(url);
    if (it != styleSheets_.end()) return it->second;
    styleSheetsAsked.push_back(url);
    return std::nullopt;
  }
  ImagePtr image(const std::string& url) override {
    imagesAsked.push_back(url);
    return nullptr;
  }

  std::vector<std::string> styleSheetsAsked;
  std::vector<std::string> imagesAsked;

 private:
  std::map<std::string, std::string> styleSheets_;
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

}  // namespace

void buildPageInBackground(std::string html, std::string baseUrl,
                           std::map<std::string, std::string> styleSheets,
                           std::function<void(BuiltPage)> done) {
  runInBackground<BuiltPage>(
      [html = std::move(html), baseUrl = std::move(baseUrl),
       styleSheets = std::move(styleSheets)]() mutable {
        passBuildGate();
        auto resources = std::make_shared<ReadResources>(std::move(styleSheets));
        BuiltPage page;
        page.readWith = resources;
        page.document = std::make_unique<HtmlDocument>(html, std::move(baseUrl), *resources);
        page.styleSheetsAsked = std::move(resources->styleSheetsAsked);
        page.imagesAsked = std::move(resources->imagesAsked);
        return page;
      },
      std::move(done));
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
