// The web view's document building on arbitrary pages: the markup is
// brought within bounds, built, laid out at a phone's width, drawn (its top
// corner, small), and its text and links are read, as the web view does
// with a page from the network. A line of the application's own text is
// drawn after each page: a page that leaves the fonts or the drawing the
// application shares broken stops the run.
// The bounds are a page's own made small (what lies past them is left out
// the same way whatever they are), so that each input is read quickly;
// what a page's size costs is the unit tests' (hostile_pages_test.cpp).
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/web/html_bounds.h"
#include "platform/ui/web/html_document.h"

namespace {

// Every style sheet and picture is missing, as before they arrive.
class NoResources : public platform::ui::HtmlResources {
 public:
  std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
  platform::ui::ImagePtr image(const std::string&) override { return nullptr; }
};

// Each element costs the build its whole computed style (every property
// read, its fonts made, each piece of its text measured) and a match
// against every rule of the default sheet. Past a few elements and words,
// more only repeat what the first ones reach (a table of one row and two
// cells, a list or a nested block fit in eight elements, the document's own
// three among them), and a long selector chain over many siblings is the
// selector fuzzer's. A rule of more steps than the page has elements
// matches nothing, whatever its steps: it is left out, as is a selector
// longer than such steps need, rather than read at every input.
platform::ui::HtmlBounds smallBounds() {
  platform::ui::HtmlBounds bounds = platform::ui::HtmlDocument::pageBounds();
  bounds.maxDepth = 8;
  bounds.maxElements = 8;
  // The note a cut page ends with is kept back from the pieces of text:
  // the page keeps eight of its own, as many as its elements.
  platform::ui::HtmlBounds noteOnly;
  const size_t notePieces = platform::ui::boundHtml(bounds.cutNote, noteOnly).textPieces;
  bounds.maxTextPieces = 8 + notePieces;
  bounds.style.maxSelectors = 16;
  bounds.style.maxSelectorSteps = bounds.maxElements;
  bounds.style.maxSelectorBytes = 256;
  return bounds;
}

// The inked pixels of a picture, read from its own pixels. The count is left
// out of the coverage: its comparisons, one a pixel, would each call into
// the fuzzer, for edges no page changes.
__attribute__((no_sanitize("coverage"))) int inkedPixels(const platform::ui::Image& picture) {
  cairo_surface_t* surface = picture.surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int ink = 0;
  for (int y = 0; y < picture.pixelHeight(); ++y) {
    const unsigned char* row = data + y * stride;
    // ARGB32 in the machine's order: the alpha is the word's top byte.
    for (int x = 0; x < picture.pixelWidth(); ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      ink += (pixel >> 24) > 127;
    }
  }
  return ink;
}

// The pixels a line of the application's own text inks, drawn at twice the
// scale.
int ownLineInk() {
  using namespace platform::ui;
  const auto picture = Image::draw({40, 24}, 2, [](GraphicsContext& context) {
    TextLayout line("客户 Ag", Font::systemFont(17), 0, 1, LineBreakMode::Clip,
                    TextAlignment::Left);
    line.draw(context.cairo(), {0, 0}, Color::blackColor());
  });
  return inkedPixels(*picture);
}

}  // namespace

// The HTML plug-in and the fonts load once, before the first input (they
// take seconds, which would count against that input's time).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NoResources resources;
  platform::ui::HtmlDocument fonts("<p>fonts 字体</p>", "", resources);
  fonts.layout({320, 480});
  // Without the plug-in every page would stay empty and the run pass.
  if (fonts.textContent().empty()) {
    std::fprintf(stderr, "html_fuzzer: no page is read (is the HTML plug-in built?)\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const platform::ui::HtmlBounds bounds = smallBounds();
  const std::string page(reinterpret_cast<const char*>(data), size);
  NoResources resources;
  platform::ui::HtmlDocument document(platform::ui::boundHtml(page, bounds),
                                      "http://127.0.0.1/dir/page.html", resources);
  document.layout({320, 480});
  // Its top corner, at a screen's scale.
  platform::ui::Image::draw({32, 32}, 2, [&document](platform::ui::GraphicsContext& context) {
    document.draw(context, {0, 0, 32, 32});
  });
  if (ownLineInk() < 20) {
    std::fprintf(stderr, "html_fuzzer: the application's own text draws nothing after the page\n");
    std::abort();
  }
  (void)document.textContent();
  for (const auto& link : document.links()) (void)document.resolve(link.url);
  (void)document.title();
  return 0;
}
