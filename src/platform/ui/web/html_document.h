#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/web/html_bounds.h"
#include "platform/ui/web/laid_out_text.h"
#include "platform/ui/web/layout_work.h"

namespace platform::ui {

class GraphicsContext;

// Where a page's style sheets and pictures come from. The page asks while
// it is read, laid out and drawn; what has not arrived answers nothing (and
// the one asked is expected to fetch it and lay the page out again when it
// comes).
class HtmlResources {
 public:
  virtual ~HtmlResources() = default;
  virtual std::optional<std::string> styleSheet(const std::string& url) = 0;
  virtual ImagePtr image(const std::string& url) = 0;
};

// One HTML page: read (HTML5 parsing, CSS 2 with parts of CSS 3), laid out
// for a width and drawn through the drawing context, one pixel of the page
// to a point. Scripts do not run and form fields are not drawn. A page may
// be read on any thread (its text is measured under the text lock); it is
// laid out and asked on one thread at a time, and may be drawn on another
// meanwhile (drawWithPictures).
class HtmlDocument {
 public:
  struct Link {
    std::string url;   // absolute
    std::string text;  // what the link shows
    Rect frame;        // where it lies on the page
  };

  // The bounds a page is read within: HtmlBounds with the setting
  // maxPageElements, a cut page ending with kCutPageNote.
  static HtmlBounds pageBounds();
  // The page brought within pageBounds() (what the constructor reads);
  // `abandoned` as HtmlBounds::abandoned.
  static BoundedHtml bound(std::string_view html, std::function<bool()> abandoned = {});
  // The same within fewer elements (a page whose layout passed its bound,
  // cut shorter).
  static BoundedHtml bound(std::string_view html, std::function<bool()> abandoned,
                           size_t maxElements);
  static constexpr const char* kCutPageNote = "页面过长，仅显示前一部分";
  // The steps a page's layout may take (the setting maxPageLayoutSteps).
  static size_t maxLayoutSteps();

  // baseUrl resolves the page's relative addresses (a <base> element in the
  // page overrides it). The page is read for a viewport of that size (what
  // its media queries see until it is laid out).
  HtmlDocument(std::string_view html, std::string baseUrl, HtmlResources& resources,
               Size viewport = {320, 480});
  // A page already brought within its bounds; the style sheets it links are
  // brought within what its own left of them. `abandoned` tells whether the
  // page is still wanted while it is read: once it says no, the page's style
  // rules stop matching, its text is no longer measured nor its pictures
  // asked, so that reading and laying it out end soon (the page is then not
  // to be shown).
  HtmlDocument(BoundedHtml page, std::string baseUrl, HtmlResources& resources,
               Size viewport = {320, 480}, std::function<bool()> abandoned = {});
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Lays the page out in a viewport of that size; the page's size (at least
  // as wide as the viewport when the content is narrower). The layout stops
  // past maxLayoutSteps(): the page is then to be read again shorter.
  Size layout(Size viewport);
  // How the last layout went.
  LayoutReach layoutReach() const;
  // The steps the layout under way has counted so far (0 when none runs):
  // asked on the thread laying the page out, as its `abandoned` is.
  size_t layoutSteps() const;
  // How many pages have been read (parsed and styled) and laid out: by the
  // calling thread (the main thread must carry none of this work: it only
  // draws), and by the whole process; and how many times pages were drawn,
  // with the boxes of those pages (what each drawing may walk: it walks
  // those that reach the area it draws, every one while a TextDrawingWatcher
  // watches).
  struct Work {
    uint64_t reads = 0;
    uint64_t layouts = 0;
    uint64_t draws = 0;
    uint64_t boxesWalked = 0;
  };
  static Work workOnThisThread();
  static Work workInProcess();
  // The pages held in memory in the process: read, and not gone yet (a
  // page left by its owner goes at once, whoever holds it still).
  static uint64_t pagesHeldInProcess();
  // The pieces of text the pages' layouts have measured in the process (a
  // page no longer wanted measures none).
  static uint64_t textsMeasuredInProcess();
  // The checks the style rules of the pages read and laid out have cost in
  // the process so far, added up every few thousand (SelectorWork).
  static uint64_t matchingChecksInProcess();
  Size size() const;
  // The viewport the page was laid out for last.
  Size viewport() const;
  // What reading and laying the page out takes: its elements and pieces of
  // text as the bounds count them (BoundedHtml).
  size_t cost() const;
  // The elements the page was built into, each piece of its text one.
  size_t elementCount() const;
  // The largest size the page's text is set in, in points (0 before any).
  double largestFontSize() const;
  // Draws what lies in clip. A page may be drawn on a thread of its own
  // (one drawing at a time, the others wait), its pictures then taken from
  // `pictures`, which answers there (the page's own resources answer on the
  // main thread alone); its text, links and elements wait for the drawing.
  void draw(GraphicsContext& context, const Rect& clip);
  void drawWithPictures(GraphicsContext& context, const Rect& clip, HtmlResources* pictures);
  // A drawing made ahead, off the main thread, that gives way: it stops
  // where it is once another drawing or walk of the page waits for it, or
  // once `stop` (asked as it goes) says so; whether it drew the clip whole.
  // What it drew of a drawing stopped is to be dropped.
  bool drawAhead(GraphicsContext& context, const Rect& clip, HtmlResources* pictures,
                 const std::function<bool()>& stop);

  // The page asks `resources` from now on (a page read on another thread
  // is handed over to its owner's).
  void setResources(HtmlResources& resources);

  // Its owner no longer shows the page (its view is gone, or shows
  // another): what the page was read into goes at once, on a thread of its
  // own, or (while it is drawn in the background) as that drawing stops,
  // at its next piece. From then on the page is empty: it draws nothing,
  // has no text, links nor elements, and lays out to nothing, whoever
  // still holds it (a drawing of it waiting its turn). Main thread.
  void leave();

  std::string title() const;
  std::string baseUrl() const;
  // The text of the body, as a person reads it.
  std::string textContent() const;
  // The links (<a href>) in document order, as laid out last.
  std::vector<Link> links() const;
  // The text that shows, as laid out last (empty before a whole layout, and
  // after the page is left), for selecting and copying it; the same shared.
  const LaidOutText& text() const;
  std::shared_ptr<const LaidOutText> sharedText() const;
  // A reference of the page made absolute.
  std::string resolve(const std::string& reference) const;

 private:
  void drawLocked(GraphicsContext& context, const Rect& clip, HtmlResources* pictures);
  std::shared_ptr<const LaidOutText> readText() const;

  class Container;
  std::shared_ptr<Container> container_;  // outlives what the page was read into
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

// The point a page drawn off the main thread (the tiles drawn around what
// shows) passes as its drawing begins, where a test may hold it
// (platform/foundation/test_gate.h) to let the page go while a drawing of it
// waits.
inline constexpr const char* kPageDrawGate = "page draw";

// `reference` made absolute against `base` (RFC 3986).
std::string resolveUrl(const std::string& base, const std::string& reference);

}  // namespace platform::ui
