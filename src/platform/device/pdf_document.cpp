#include "platform/device/pdf_document.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <mutex>

#include "platform/device/pdf_reader.h"
#include "platform/foundation/background.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/unreadable_document.h"
#include "platform/ui/web/web_view.h"

namespace platform::device {

namespace {

// Poppler comes with the PDF plug-in, loaded when the first document opens.
PdfReader* reader() {
  return pluginInterface<PdfReader>(kPdfPlugin, kPdfEntry);
}

std::atomic<int> mainThreadOpenCount{0};
std::atomic<int> mainThreadDrawCount{0};

void countIfMain(std::atomic<int>& count) {
  if (RunLoop::main().isMainThread()) ++count;
}

// A page's picture stays within this many pixels a side and in all (a
// larger one is not drawn: its page says it is too large).
constexpr double kMaxPagePixelsSide = 16384;
constexpr double kMaxPagePixels = 32.0 * 1024 * 1024;
// A page more than this many times as wide as it is shown is too large to
// show: even zoomed in as far as a viewer goes, its lines would stay far
// below a readable size, and the page would look blank.
constexpr double kMostShrink = 16;

PdfDocument::Opened shownOrWhyNot(std::unique_ptr<PdfDocument> pdf, bool locked) {
  if (!pdf) return {nullptr, locked ? ui::kDocumentLocked : ui::kDocumentDamaged};
  if (!pdf->hasReadablePage()) return {nullptr, ui::kDocumentWithoutPages};
  return {std::move(pdf), ""};
}

}  // namespace

struct PdfDocument::Impl {
  std::unique_ptr<PdfPages> pages;
  std::unique_ptr<PdfPageDrawer> drawer;  // its own descriptor of the same file
};

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& file) {
  bool locked = false;
  return open(file, locked);
}

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& file, bool& locked) {
  locked = false;
  // Through the opener: a regular file of a download's size at most, no link.
  LocalOpen opened =
      openLocalFile(file, LocalAccess::kRead,
                    static_cast<uint64_t>(Settings::shared().number(setting::kMaxDownloadBytes)));
  if (!opened.opened()) return nullptr;
  return open(std::move(opened.fd), locked);
}

std::unique_ptr<PdfDocument> PdfDocument::open(LocalFd file, bool& locked) {
  countIfMain(mainThreadOpenCount);
  auto* pdf = reader();
  // Poppler reads the very file opened, whatever its name leads to now,
  // through a descriptor of its own (opened by that name); the page drawer
  // gets this one.
  auto document = adopt(pdf ? pdf->openFile(file.nameForLibrary(), locked) : nullptr);
  if (document) document->impl_->drawer = std::make_unique<PdfPageDrawer>(std::move(file));
  return document;
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes) {
  bool locked = false;
  return fromData(bytes, locked);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes, bool& locked) {
  locked = false;
  if (bytes.empty()) return nullptr;
  // Held as a file in memory, which Poppler and the page drawer read as
  // they read a file (no copy of it each).
  LocalFd memory(::memfd_create("pdf-document", MFD_CLOEXEC));
  size_t written = 0;
  while (memory.valid() && written < bytes.size()) {
    const ssize_t n = ::write(memory.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  if (written < bytes.size()) {
    log("document", "no memory to hold a document of " + std::to_string(bytes.size()) + " bytes");
    return nullptr;
  }
  return open(std::move(memory), locked);
}

PdfDocument::Opened PdfDocument::openToShow(const std::filesystem::path& file) {
  if (openLocalFile(file, LocalAccess::kRead, kMaxShownBytes).tooLarge)
    return {nullptr, ui::kDocumentTooLarge};
  bool locked = false;
  auto pdf = open(file, locked);
  return shownOrWhyNot(std::move(pdf), locked);
}

PdfDocument::Opened PdfDocument::fromDataToShow(const std::string& bytes) {
  if (bytes.size() > kMaxShownBytes) return {nullptr, ui::kDocumentTooLarge};
  bool locked = false;
  auto pdf = fromData(bytes, locked);
  return shownOrWhyNot(std::move(pdf), locked);
}

int PdfDocument::mainThreadOpens() {
  return mainThreadOpenCount;
}

int PdfDocument::mainThreadDraws() {
  return mainThreadDrawCount;
}

std::unique_ptr<PdfDocument> PdfDocument::adopt(std::unique_ptr<PdfPages> pages) {
  if (!pages) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->pages = std::move(pages);
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

int PdfDocument::pageCount() const {
  return impl_->pages->pageCount();
}

bool PdfDocument::hasReadablePage() const {
  for (int i = 0; i < pageCount(); ++i) {
    const ui::Size size = pageSize(i);
    if (size.width > 0 && size.height > 0) return true;
  }
  return false;
}

ui::Size PdfDocument::pageSize(int index) const {
  double w = 0, h = 0;
  if (!impl_->pages->pageSize(index, w, h)) return {};
  return {w, h};
}

std::string PdfDocument::pageText(int index) const {
  return impl_->pages->pageText(index);
}

std::string PdfDocument::title() const {
  return impl_->pages->title();
}

DrawnPage PdfDocument::drawPage(int index, double width, double scale,
                                const std::function<bool()>& stop) const {
  DrawnPage drawn;
  double w = 0, h = 0;
  if (width <= 0 || scale <= 0 || !impl_->pages->pageSize(index, w, h) || w <= 0 || h <= 0) {
    drawn.end = DrawnPage::End::kNoSuchPage;
    return drawn;
  }
  const double fit = width / w;
  if (fit * kMostShrink < 1) {
    drawn.end = DrawnPage::End::kTooLarge;
    return drawn;
  }
  const double pixelsWide = std::ceil(width * scale - 1e-6);
  const double pixelsHigh = std::ceil(h * fit * scale - 1e-6);
  if (!std::isfinite(pixelsHigh) || pixelsWide > kMaxPagePixelsSide ||
      pixelsHigh > kMaxPagePixelsSide || pixelsWide * pixelsHigh > kMaxPagePixels) {
    drawn.end = DrawnPage::End::kTooLarge;
    return drawn;
  }
  countIfMain(mainThreadDrawCount);
  return impl_->drawer->draw(index, std::max(1, static_cast<int>(pixelsWide)),
                             std::max(1, static_cast<int>(pixelsHigh)), fit * scale, scale,
                             pageBounds(), stop);
}

ui::ImagePtr PdfDocument::renderPage(int index, double width, double scale) const {
  return drawPage(index, width, scale).image;
}

std::string PdfDocument::whyNotShown(const DrawnPage& page) {
  switch (page.end) {
    case DrawnPage::End::kTooLarge:
      return ui::kPageTooLarge;
    case DrawnPage::End::kMemoryBound:
    case DrawnPage::End::kWorkBound:
      return ui::kPageTooComplex;
    case DrawnPage::End::kFontUnreadable:
      return ui::kPageFontUnreadable;
    case DrawnPage::End::kCutOff:
    case DrawnPage::End::kUnmeasured:
    case DrawnPage::End::kFailed:
      return ui::kPageNotDrawn;
    case DrawnPage::End::kNoSuchPage:
    case DrawnPage::End::kDrawn:
    case DrawnPage::End::kStopped:
      break;
  }
  return "";
}

namespace {
std::mutex boundsMutex;
PageDrawBounds currentBounds;
}  // namespace

PageDrawBounds PdfDocument::pageBounds() {
  std::lock_guard lock(boundsMutex);
  return currentBounds;
}

void PdfDocument::setPageBounds(const PageDrawBounds& bounds) {
  std::lock_guard lock(boundsMutex);
  currentBounds = bounds;
}

pid_t PdfDocument::drawingProcess() const {
  return impl_->drawer->process();
}

namespace {

// A web view holds all of a document's pages at once: their pictures stay
// within this many pixels (128 MB), the pages past it left out.
constexpr double kMaxWebDocumentPixels = 32.0 * 1024 * 1024;
// And it shows them once all are drawn: their drawing stays within this
// many times one page's bound of work, the pages past it left out, so that
// a document of many pages too complex to draw still shows within seconds.
constexpr double kWebDocumentWorkInPages = 3;

// A document's pages for a web view, on a background thread: opened and
// drawn there.
ui::WebView::DocumentPages webDocumentPages(const std::string& bytes, double width, double scale) {
  ui::WebView::DocumentPages shown;
  auto opened = PdfDocument::fromDataToShow(bytes);
  shown.problem = opened.problem;
  if (!opened.pdf) return shown;
  double pixels = 0, work = 0;
  const double mostWork = kWebDocumentWorkInPages * PdfDocument::pageBounds().workSeconds;
  for (int i = 0; i < opened.pdf->pageCount(); ++i) {
    const ui::Size size = opened.pdf->pageSize(i);
    if (size.width <= 0 || size.height <= 0) continue;  // nothing to draw
    pixels += width * scale * (size.height * width / size.width) * scale;
    if ((pixels > kMaxWebDocumentPixels || work > mostWork) && !shown.pages.empty()) {
      shown.problem = ui::kDocumentShownInPart;  // the pages so far, and a line saying so
      break;
    }
    log("document", "drawing page " + std::to_string(i + 1));
    // Drawn for nobody once the process ends: the page being drawn stops
    // there, and no other begins.
    DrawnPage page = opened.pdf->drawPage(i, width, scale);
    if (page.end == DrawnPage::End::kStopped) return {};
    work += page.workSeconds;
    shown.pageProblems.resize(shown.pages.size());
    shown.pageProblems.push_back(page.image ? "" : PdfDocument::whyNotShown(page));
    shown.pages.push_back(std::move(page.image));
  }
  log("document", "drawn");
  return shown;
}

}  // namespace

void installPdfPagesInWebViews() {
  ui::WebView::setPageRenderer("application/pdf", webDocumentPages);
}

}  // namespace platform::device
