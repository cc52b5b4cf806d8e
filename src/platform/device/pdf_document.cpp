#include "platform/device/pdf_document.h"

#include <atomic>
#include <cmath>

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

PdfDocument::Opened shownOrWhyNot(std::unique_ptr<PdfDocument> pdf, bool locked) {
  if (!pdf) return {nullptr, locked ? ui::kDocumentLocked : ui::kDocumentDamaged};
  if (!pdf->hasReadablePage()) return {nullptr, ui::kDocumentWithoutPages};
  return {std::move(pdf), ""};
}

}  // namespace

struct PdfDocument::Impl {
  std::unique_ptr<PdfPages> pages;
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
  const LocalOpen opened =
      openLocalFile(file, LocalAccess::kRead,
                    static_cast<uint64_t>(Settings::shared().number(setting::kMaxDownloadBytes)));
  if (!opened.opened()) return nullptr;
  countIfMain(mainThreadOpenCount);
  auto* pdf = reader();
  // Poppler reads the very file opened, whatever its name leads to now.
  return adopt(pdf ? pdf->openFile(opened.fd.nameForLibrary(), locked) : nullptr);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes) {
  bool locked = false;
  return fromData(bytes, locked);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes, bool& locked) {
  locked = false;
  if (bytes.empty()) return nullptr;
  countIfMain(mainThreadOpenCount);
  auto* pdf = reader();
  return adopt(pdf ? pdf->openData(bytes, locked) : nullptr);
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

ui::ImagePtr PdfDocument::renderPage(int index, double width, double scale) const {
  double w = 0, h = 0;
  if (width <= 0 || !impl_->pages->pageSize(index, w, h) || w <= 0 || h <= 0) return nullptr;
  const double fit = width / w;
  const double pixelsWide = width * scale, pixelsHigh = h * fit * scale;
  if (!std::isfinite(pixelsHigh) || pixelsWide > kMaxPagePixelsSide ||
      pixelsHigh > kMaxPagePixelsSide || pixelsWide * pixelsHigh > kMaxPagePixels)
    return nullptr;
  countIfMain(mainThreadDrawCount);
  const PdfPages& pages = *impl_->pages;
  return ui::Image::draw({width, h * fit}, scale, [&](ui::GraphicsContext& c) {
    c.fillRect({0, 0, width, h * fit}, ui::Color::whiteColor());
    c.scale(fit, fit);
    pages.renderPage(index, c.cairo());
  });
}

namespace {

// A web view holds all of a document's pages at once: their pictures stay
// within this many pixels (128 MB), the pages past it left out.
constexpr double kMaxWebDocumentPixels = 32.0 * 1024 * 1024;

// A document's pages for a web view, on a background thread: opened and
// drawn there.
ui::WebView::DocumentPages webDocumentPages(const std::string& bytes, double width, double scale) {
  ui::WebView::DocumentPages shown;
  auto opened = PdfDocument::fromDataToShow(bytes);
  shown.problem = opened.problem;
  if (!opened.pdf) return shown;
  double pixels = 0;
  for (int i = 0; i < opened.pdf->pageCount(); ++i) {
    const ui::Size size = opened.pdf->pageSize(i);
    if (size.width <= 0 || size.height <= 0) continue;  // nothing to draw
    pixels += width * scale * (size.height * width / size.width) * scale;
    if (pixels > kMaxWebDocumentPixels && !shown.pages.empty()) {
      shown.problem = ui::kDocumentShownInPart;  // the pages so far, and a line saying so
      break;
    }
    // Drawn for nobody once the process ends: no page begins then (the one
    // being drawn is let go with its thread).
    if (processEnding()) return {};
    log("document", "drawing page " + std::to_string(i + 1));
    shown.pages.push_back(opened.pdf->renderPage(i, width, scale));
  }
  log("document", "drawn");
  return shown;
}

}  // namespace

void installPdfPagesInWebViews() {
  ui::WebView::setPageRenderer("application/pdf", webDocumentPages);
}

}  // namespace platform::device
