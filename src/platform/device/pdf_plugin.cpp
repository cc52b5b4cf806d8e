// The PDF plug-in: documents read with Poppler, loaded the first time a
// document is opened. Their pages are drawn by a program of their own
// (pdf_page_program.cpp), within a bound.
#include <poppler.h>

#include "platform/device/pdf_reader.h"
#include "platform/foundation/plugin.h"

namespace {

// A page of the document, released when it goes out of scope.
struct Page {
  // The range check comes before Poppler is asked, so `page` is null for an index outside the
  // document: with 3 pages, 2 gives the last page, while 3 and -1 give null. Users of Page test
  // for that before touching it.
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

// Takes ownership of a string Poppler allocated: it is copied and then released with g_free, which
// accepts null. A missing text or title therefore comes out as an empty string.
std::string takeText(gchar* text) {
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

class PopplerPages : public platform::device::PdfPages {
 public:
  // Takes over the caller's reference without adding one; the destructor gives it back, which is
  // why copies are forbidden.
  explicit PopplerPages(PopplerDocument* document) : document_(document) {}
  ~PopplerPages() override { g_object_unref(document_); }
  PopplerPages(const PopplerPages&) = delete;
  PopplerPages& operator=(const PopplerPages&) = delete;

  int pageCount() const override { return poppler_document_get_n_pages(document_); }
  // On false, width and height are left as the caller had them.
  bool pageSize(int index, double& width, double& height) const override {
    Page p(document_, index);
    if (!p.page) return false;
    poppler_page_get_size(p.page, &width, &height);
    return true;
  }
  std::string pageText(int index) const override {
    Page p(document_, index);
    return p.page ? takeText(poppler_page_get_text(p.page)) : std::string();
  }
  std::string title() const override { return takeText(poppler_document_get_title(document_)); }

 private:
  PopplerDocument* document_;
};

std::unique_ptr<platform::device::PdfPages> adopt(PopplerDocument* document, GError* error,
                                                  bool& locked) {
  // Worked out before the error is freed, since it reads the error's domain and code. Only
  // Poppler's encrypted error sets it; a damaged file leaves it false.
  locked = !document && error && error->domain == POPPLER_ERROR &&
           error->code == POPPLER_ERROR_ENCRYPTED;
  if (error) g_error_free(error);
  if (!document) return nullptr;
  return std::make_unique<PopplerPages>(document);
}

class PopplerReader : public platform::device::PdfReader {
 public:
  std::unique_ptr<platform::device::PdfPages> openFile(const std::string& path,
                                                       bool& locked) override {
    locked = false;
    GError* error = nullptr;
    // Poppler opens by URI, and this conversion fails for a path that is not absolute; `locked`
    // then stays false.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
      if (error) g_error_free(error);
      return nullptr;
    }
    // `error` is still null here, as GLib requires, because the conversion above succeeded.
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
    g_free(uri);
    return adopt(document, error, locked);
  }
};

}  // namespace

// One reader serves every call and lives in a static, so the caller must not delete it.
AGENT_PLUGIN_ENTRY platform::device::PdfReader* agentPdfReader() {
  static PopplerReader reader;
  return &reader;
}
