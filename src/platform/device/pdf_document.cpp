#include "platform/device/pdf_document.h"

#include <cairo.h>
#include <poppler.h>

#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "platform/ui/web/web_view.h"

namespace platform::device {

struct PdfDocument::Impl {
  PopplerDocument* document = nullptr;
  ~Impl() {
    if (document) g_object_unref(document);
  }
};

namespace {
// A page of the document, released when it goes out of scope.
struct Page {
  Page(PopplerDocument* document, int index)
      : page(index >= 0 && index < poppler_document_get_n_pages(document)
                 ? poppler_document_get_page(document, index)
                 : nullptr) {}
  ~Page() {
    if (page) g_object_unref(page);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  PopplerPage* page;
};
}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& file) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(file, ec);
  if (ec || !std::filesystem::is_regular_file(absolute, ec)) return nullptr;
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, &error);
  if (!uri) {
    if (error) g_error_free(error);
    return nullptr;
  }
  PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
  g_free(uri);
  return adopt(document, error);
}

std::unique_ptr<PdfDocument> PdfDocument::fromData(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  GBytes* data = g_bytes_new(bytes.data(), bytes.size());
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);  // the document keeps its own reference
  return adopt(document, error);
}

std::unique_ptr<PdfDocument> PdfDocument::adopt(PopplerDocument* document, GError* error) {
  if (error) g_error_free(error);
  if (!document) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->document = document;
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

int PdfDocument::pageCount() const {
  return poppler_document_get_n_pages(impl_->document);
}

ui::Size PdfDocument::pageSize(int index) const {
  Page p(impl_->document, index);
  if (!p.page) return {};
  double w = 0, h = 0;
  poppler_page_get_size(p.page, &w, &h);
  return {w, h};
}

std::string PdfDocument::pageText(int index) const {
  Page p(impl_->document, index);
  if (!p.page) return {};
  gchar* text = poppler_page_get_text(p.page);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

std::string PdfDocument::title() const {
  gchar* title = poppler_document_get_title(impl_->document);
  std::string out = title ? title : "";
  g_free(title);
  return out;
}

ui::ImagePtr PdfDocument::renderPage(int index, double width, double scale) const {
  Page p(impl_->document, index);
  if (!p.page || width <= 0) return nullptr;
  double w = 0, h = 0;
  poppler_page_get_size(p.page, &w, &h);
  if (w <= 0 || h <= 0) return nullptr;
  const double fit = width / w;
  PopplerPage* page = p.page;
  return ui::Image::draw({width, h * fit}, scale, [&](ui::GraphicsContext& c) {
    c.fillRect({0, 0, width, h * fit}, ui::Color::whiteColor());
    c.scale(fit, fit);
    poppler_page_render(page, c.cairo());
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
