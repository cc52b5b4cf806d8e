#pragma once

#include <litehtml/litehtml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/web/layout_work.h"

namespace platform::ui {

// How far past the area being drawn a page's shapes are drawn, so that
// their edges and strokes fall outside it.
inline constexpr int kPageDrawMargin = 64;

// The page's window on the platform, as litehtml asks it: fonts and text,
// drawing, pictures and style sheets, the viewport. The application's own
// side of the HTML plug-in: it uses litehtml's types, none of its code.
class HtmlHost {
 public:
  virtual ~HtmlHost() = default;
  virtual litehtml::uint_ptr create_font(const char* faceName, int size, int weight,
                                         litehtml::font_style italic, unsigned int decoration,
                                         litehtml::font_metrics* fm) = 0;
  virtual void delete_font(litehtml::uint_ptr font) = 0;
  virtual int text_width(const char* text, litehtml::uint_ptr font) = 0;
  virtual void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                         litehtml::web_color color, const litehtml::position& pos) = 0;
  virtual int pt_to_px(int pt) const = 0;
  virtual int get_default_font_size() const = 0;
  virtual const char* get_default_font_name() const = 0;
  virtual void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) = 0;
  virtual void load_image(const char* src, const char* baseurl, bool redrawOnReady) = 0;
  virtual void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) = 0;
  virtual void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) = 0;
  virtual void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                            const litehtml::position& drawPos, bool root) = 0;
  virtual void set_caption(const char* caption) = 0;
  virtual void set_base_url(const char* baseUrl) = 0;
  virtual void link(const std::shared_ptr<litehtml::document>& doc,
                    const litehtml::element::ptr& el) = 0;
  virtual void on_anchor_click(const char* url, const litehtml::element::ptr& el) = 0;
  virtual void set_cursor(const char* cursor) = 0;
  virtual void transform_text(litehtml::tstring& text, litehtml::text_transform tt) = 0;
  virtual void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                          litehtml::tstring& baseurl) = 0;
  virtual void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius,
                        bool validX, bool validY) = 0;
  virtual void del_clip() = 0;
  virtual void get_client_rect(litehtml::position& client) const = 0;
  virtual std::shared_ptr<litehtml::element> create_element(
      const char* tag, const litehtml::string_map& attributes,
      const std::shared_ptr<litehtml::document>& doc) = 0;
  virtual void get_media_features(litehtml::media_features& media) const = 0;
  virtual void get_language(litehtml::tstring& language, litehtml::tstring& culture) const = 0;
  // Whether the page is no longer wanted: its style rules stop matching,
  // so that its build ends soon.
  virtual bool buildAbandoned() const { return false; }
  // Whether the drawing under way is to stop where it is (a drawing made
  // ahead that gives way): what is left of it then draws nothing.
  virtual bool drawHalted() { return false; }
};

// A page read by the HTML plug-in, laid out and drawn through the host it
// was read with (which must outlive it).
class HtmlPage {
 public:
  // Where a link (<a href>) lies on the page, as laid out last.
  struct Anchor {
    std::string href;  // as written
    std::string text;  // its text, spaces as written
    double x = 0, y = 0, width = 0, height = 0;
  };
  // A piece of the text as laid out (a word, a space): what it shows, in
  // its font, where. `before` is what a reader puts between it and the
  // piece before it: nothing (the same line, or a line the paragraph wraps
  // onto without a space), a space (one the line's end swallowed) or a line
  // break (another block, a <br>, a line of preformatted text).
  struct TextPiece {
    enum class Before { Nothing, Space, LineBreak };
    std::string text;
    litehtml::uint_ptr font = 0;
    double x = 0, y = 0, width = 0, height = 0;
    Before before = Before::Nothing;
  };

  virtual ~HtmlPage() = default;
  // Lays the page out for that width (in CSS pixels) and gives its size,
  // within maxSteps of layout work (LayoutWork): past them the layout stops
  // where it is, and says how far it came.
  virtual LayoutReach layout(int width, int& pageWidth, int& pageHeight, size_t maxSteps) = 0;
  // The steps the layout under way has counted so far (0 when none runs).
  // On the thread laying the page out.
  virtual size_t layoutSteps() const = 0;
  // Draws what lies in the area through the container's drawing context.
  // With `cull`, the elements that lie away from the area are not walked
  // (their InkSpan, set at layout); without, every element is.
  virtual void draw(litehtml::uint_ptr context, int x, int y, int width, int height, bool cull) = 0;
  // The text of the body, spaces as written: of the pieces laid out above
  // `above` (all of it at INT_MAX).
  virtual std::string bodyText(int above) const = 0;
  // The links in document order.
  virtual std::vector<Anchor> anchors() const = 0;
  // The pieces of the body's text that show, in document order, as laid
  // out last.
  virtual std::vector<TextPiece> textPieces() const = 0;
  // The elements the page was built into, each piece of its text one.
  virtual size_t elementCount() const = 0;
};

// The HTML plug-in "agent_html" (litehtml), loaded when the first page is
// read; its entry agentHtmlEngine() returns it.
class HtmlEngine {
 public:
  virtual ~HtmlEngine() = default;
  // Reads the page with the style sheet every page starts from (taken at the
  // first call); null when nothing can be read.
  virtual std::unique_ptr<HtmlPage> read(const std::string& html, HtmlHost& host,
                                         const std::string& masterStyleSheet) = 0;
  // The checks the pages' style rules have cost in the process so far
  // (SelectorWork), added up every few thousand.
  virtual uint64_t matchingChecks() const = 0;
};

inline constexpr const char* kHtmlPlugin = "agent_html";
inline constexpr const char* kHtmlEntry = "agentHtmlEngine";

}  // namespace platform::ui
