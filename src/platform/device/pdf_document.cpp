#include "platform/device/pdf_document.h"

#include "platform/device/pdf_reader.h"
#include "platform/foundation/plugin.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "platform/ui/web/web_view.h"

namespace platform::device {

namespace {

// Poppler comes with the PDF plug-in, loaded when the first document opens.
PdfReader* reader() {
  return pluginInterface<PdfReader>(kPdfPlugin, kPdfEntry);
}

}  // namespace

struct PdfDocument::Impl {
  std::unique_ptr<PdfPages> pages;
};

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& file) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(file, ec);
  if (ec || !std::filesystem::is_regular_file(absolute, ec)) return nullptr;
  auto* pdf = reader();
  return adopt(pdf ? pdf->openFile(absolute.string()) : nullptr);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  auto* pdf = reader();
  return adopt(pdf ? pdf->openData(bytes) : nullptr);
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
  const PdfPages& pages = *impl_->pages;
  return ui::Image::draw({width, h * fit}, scale, [&](ui::GraphicsContext& c) {
    c.fillRect({0, 0, width, h * fit}, ui::Color::whiteColor());
    c.scale(fit, fit);
    pages.renderPage(index, c.cairo());
  });
}

void installPdfPagesInWebViews() {
  ui::WebView::setPageRenderer("application/pdf", [](const std::string& bytes, double width) {
    std::vector<ui::ImagePtr> pages;
    auto pdf = PdfDocument::fromData(bytes);
    if (!pdf) return pages;
    for (int i = 0; i < pdf->pageCount(); ++i)
      pages.push_back(pdf->renderPage(i, width, ui::Screen::main().scale()));
    return pages;
  });
}

}  // namespace platform::device
