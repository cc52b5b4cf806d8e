// The HTML plug-in: pages read, laid out and drawn with litehtml, loaded the
// first time a page is read. The container (fonts, drawing, resources) is
// the application's own.
#include <litehtml/litehtml.h>
// clang-format off: after litehtml.h, which it needs
#include <litehtml/el_text.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/foundation/plugin.h"
#include "platform/ui/web/html_engine.h"
#include "platform/ui/web/laid_out_element.h"
#include "platform/ui/web/style_matching.h"
#include "platform/ui/web/text_words.h"

namespace {

using platform::ui::HtmlPage;
using ElementPtr = litehtml::element::ptr;

template <class F>
void walk(const ElementPtr& element, const F& visit) {
  if (!element) return;
  if (!visit(element)) return;
  for (size_t i = 0; i < element->get_children_count(); ++i)
    walk(element->get_child(static_cast<int>(i)), visit);
}

bool isTag(const ElementPtr& element, const char* tag) {
  const char* name = element->get_tagName();
  return name && litehtml::t_strcasecmp(name, tag) == 0;
}

// Where an element's laid-out content lies: its own box, or (for an inline
// element, which has none of its own) the union of the boxes of what it
// holds.
litehtml::position placementOf(const ElementPtr& element) {
  const litehtml::position own = element->get_placement();
  if (own.width > 0 && own.height > 0) return own;
  litehtml::position all;
  bool any = false;
  for (size_t i = 0; i < element->get_children_count(); ++i) {
    const litehtml::position child = placementOf(element->get_child(static_cast<int>(i)));
    if (child.width <= 0 || child.height <= 0) continue;
    if (!any) {
      all = child;
      any = true;
      continue;
    }
    const int left = std::min(all.left(), child.left());
    const int top = std::min(all.top(), child.top());
    const int right = std::max(all.right(), child.right());
    const int bottom = std::max(all.bottom(), child.bottom());
    all = litehtml::position(left, top, right - left, bottom - top);
  }
  return all;
}

using platform::ui::HtmlHost;

// Whether an element lays out in the line of the text around it (its text
// reads on in the same paragraph).
bool flowsInLine(const ElementPtr& element) {
  switch (element->get_display()) {
    case litehtml::display_inline:
    case litehtml::display_inline_block:
    case litehtml::display_inline_table:
    case litehtml::display_inline_text:
      return true;
    default:
      return false;
  }
}

// Gathers the pieces of text that show, in document order, with what a
// reader puts between them.
class TextPieceWalk {
 public:
  using Piece = HtmlPage::TextPiece;

  void visit(const ElementPtr& element, const litehtml::element* block) {
    if (!element || element->get_display() == litehtml::display_none) return;
    const size_t children = element->get_children_count();
    if (children == 0) {
      leaf(element, block);
      return;
    }
    const litehtml::element* inner = flowsInLine(element) ? block : element.get();
    for (size_t i = 0; i < children; ++i) visit(element->get_child(static_cast<int>(i)), inner);
  }

  std::vector<Piece> pieces;

 private:
  void leaf(const ElementPtr& element, const litehtml::element* block) {
    auto* text = dynamic_cast<litehtml::el_text*>(element.get());
    if (element->is_break() && (!text || element->is_white_space())) {
      // A <br>, or a line feed of preformatted text.
      pending_ = Piece::Before::LineBreak;
      return;
    }
    if (!text) return;
    if (!element->is_visible()) {
      // A space the line's end (or the spaces before it) swallowed.
      if (element->is_white_space() && pending_ == Piece::Before::Nothing)
        pending_ = Piece::Before::Space;
      return;
    }
    const litehtml::position place = element->get_placement();
    if (place.width <= 0 || place.height <= 0) return;
    Piece piece;
    if (element->is_white_space()) {
      piece.text = " ";
    } else {
      text->get_text(piece.text);
    }
    if (piece.text.empty()) return;
    piece.font = element->get_font();
    piece.x = place.x;
    piece.y = place.y;
    piece.width = place.width;
    piece.height = place.height;
    piece.before = (!pieces.empty() && block != block_) ? Piece::Before::LineBreak : pending_;
    if (pieces.empty()) piece.before = Piece::Before::Nothing;
    if (piece.before == Piece::Before::Space && (piece.text == " " || pieces.back().text == " "))
      piece.before = Piece::Before::Nothing;
    pending_ = Piece::Before::Nothing;
    block_ = block;
    pieces.push_back(std::move(piece));
  }

  Piece::Before pending_ = Piece::Before::Nothing;
  const litehtml::element* block_ = nullptr;
};

// The checks every page's style rules have cost.
std::atomic<uint64_t> gMatchingChecks{0};

// litehtml's container, each call handed to the application's host. The
// elements it makes match the page's style rules within the page's
// SelectorWork.
class HostContainer : public litehtml::document_container {
 public:
  explicit HostContainer(HtmlHost& host) : host_(host) {
    work.abandoned = [&host] { return host.buildAbandoned(); };
    work.tally = &gMatchingChecks;
  }

  platform::ui::SelectorWork work;
  HtmlHost& host() { return host_; }

  litehtml::uint_ptr create_font(const char* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override {
    return host_.create_font(faceName, size, weight, italic, decoration, fm);
  }
  void delete_font(litehtml::uint_ptr font) override { host_.delete_font(font); }
  int text_width(const char* text, litehtml::uint_ptr font) override {
    return host_.text_width(text, font);
  }
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    host_.draw_text(hdc, text, font, color, pos);
  }
  int pt_to_px(int pt) const override { return host_.pt_to_px(pt); }
  int get_default_font_size() const override { return host_.get_default_font_size(); }
  const char* get_default_font_name() const override { return host_.get_default_font_name(); }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    host_.draw_list_marker(hdc, marker);
  }
  void load_image(const char* src, const char* baseurl, bool redrawOnReady) override {
    host_.load_image(src, baseurl, redrawOnReady);
  }
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    host_.get_image_size(src, baseurl, sz);
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    host_.draw_background(hdc, bg);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& drawPos, bool root) override {
    host_.draw_borders(hdc, borders, drawPos, root);
  }
  void set_caption(const char* caption) override { host_.set_caption(caption); }
  void set_base_url(const char* baseUrl) override { host_.set_base_url(baseUrl); }
  void link(const std::shared_ptr<litehtml::document>& doc,
            const litehtml::element::ptr& el) override {
    host_.link(doc, el);
  }
  void on_anchor_click(const char* url, const litehtml::element::ptr& el) override {
    host_.on_anchor_click(url, el);
  }
  void set_cursor(const char* cursor) override { host_.set_cursor(cursor); }
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    host_.transform_text(text, tt);
  }
  void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override {
    host_.import_css(text, url, baseurl);
  }
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override {
    host_.set_clip(pos, radius, validX, validY);
  }
  void del_clip() override { host_.del_clip(); }
  void get_client_rect(litehtml::position& client) const override { host_.get_client_rect(client); }
  std::shared_ptr<litehtml::element> create_element(
      const char* tag, const litehtml::string_map& attributes,
      const std::shared_ptr<litehtml::document>& doc) override {
    if (auto made = host_.create_element(tag, attributes, doc)) return made;
    // A page no longer wanted is made of bare elements from here on: they
    // take no children, style or layout, so the rest of its reading is a
    // walk through what was parsed.
    if (host_.buildAbandoned()) return std::make_shared<litehtml::element>(doc);
    return work.makeElement(tag, doc);
  }
  void get_media_features(litehtml::media_features& media) const override {
    host_.get_media_features(media);
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    host_.get_language(language, culture);
  }
  // Words as Chinese text breaks into lines: no line begins with "。".
  void split_text(const char* text, const std::function<void(const char*)>& onWord,
                  const std::function<void(const char*)>& onSpace) override {
    platform::ui::splitTextIntoWords(text, onWord, onSpace);
  }

 private:
  HtmlHost& host_;
};

bool isTable(const ElementPtr& element) {
  const auto display = element->get_display();
  return display == litehtml::display_table || display == litehtml::display_inline_table;
}

// Sets where each element and its children are drawn (InkSpan), `top` the
// page's y of its parent's content box; the element's own. A drawing adds
// up the offsets of the elements it walks down the page, as this does,
// but for what is positioned (fixed to the view, or moved from where it
// was laid out) and the cells of a table (placed in the table): those are
// walked wherever the area lies, and so is every element holding them
// (a table's own box holds its cells).
platform::ui::InkSpan placeInk(const ElementPtr& element, int top, bool inTable) {
  using platform::ui::InkSpan;
  const litehtml::position& box = element->get_position();
  const int y = top + box.y;
  const int glyphs = 2 * std::max(0, element->get_font_size());
  InkSpan own{y - element->padding_top() - element->border_top() - glyphs,
              y + box.height + element->padding_bottom() + element->border_bottom() + glyphs};
  bool everywhere = element->get_element_position() != litehtml::element_position_static;
  const bool table = isTable(element);
  std::vector<InkSpan> children;
  children.reserve(element->get_children_count());
  for (size_t i = 0; i < element->get_children_count(); ++i) {
    const InkSpan child = placeInk(element->get_child(static_cast<int>(i)), y, inTable || table);
    everywhere = everywhere || (child.top <= InkSpan::everywhere().top &&
                                child.bottom >= InkSpan::everywhere().bottom);
    if (!table) {
      own.top = std::min(own.top, child.top);
      own.bottom = std::max(own.bottom, child.bottom);
    }
    children.push_back(child);
  }
  if (everywhere) own = InkSpan::everywhere();
  if (auto* holder = dynamic_cast<platform::ui::InkHolder*>(element.get())) {
    // The root and the body paint the whole view; in a table, the offsets
    // are the table's.
    const bool whole = inTable || !element->parent() || element->is_body();
    holder->setInk(whole ? InkSpan::everywhere() : own,
                   inTable || table ? std::vector<InkSpan>{} : std::move(children));
  }
  return own;
}

class LitePage : public HtmlPage {
 public:
  LitePage(std::unique_ptr<HostContainer> container, litehtml::document::ptr document)
      : container_(std::move(container)), document_(std::move(document)) {}
  ~LitePage() override {
    // The page's elements refer to the container: they go first.
    document_.reset();
  }
  LitePage(const LitePage&) = delete;
  LitePage& operator=(const LitePage&) = delete;

  platform::ui::LayoutReach layout(int width, int& pageWidth, int& pageHeight,
                                   size_t maxSteps) override {
    // Media queries the width changes apply the rules again.
    container_->work.beginPass();
    document_->media_changed();
    container_->work.endPass();
    static std::atomic<unsigned long long> passes{0};
    platform::ui::LayoutWork work;
    work.maxSteps = maxSteps;
    work.pass = ++passes;
    work.abandoned = container_->work.abandoned;
    auto& current = platform::ui::layoutWorkOnThisThread();
    current = &work;
    running_ = &work;
    document_->render(width);
    running_ = nullptr;
    current = nullptr;
    pageWidth = document_->width();
    pageHeight = document_->height();
    if (!work.over) placeInk(document_->root(), 0, false);
    return {.whole = !work.over,
            .steps = work.steps,
            .reached = work.elementsReached,
            .abandoned = work.stopped};
  }

  size_t layoutSteps() const override { return running_ ? running_->steps : 0; }

  void draw(litehtml::uint_ptr context, int x, int y, int width, int height, bool cull) override {
    litehtml::position area(x, y, width, height);
    platform::ui::DrawWork work;
    work.areaTop = y - platform::ui::kPageDrawMargin;
    work.areaBottom = y + height + platform::ui::kPageDrawMargin;
    work.cull = cull;
    work.halted = [&host = container_->host()] { return host.drawHalted(); };
    auto& current = platform::ui::drawWorkOnThisThread();
    current = &work;
    document_->draw(context, 0, 0, &area);
    current = nullptr;
  }

  std::string bodyText(int above) const override {
    ElementPtr body;
    walk(document_->root(), [&](const ElementPtr& e) {
      if (body) return false;
      if (isTag(e, "body")) body = e;
      return !body;
    });
    litehtml::tstring text;
    if (!body) return text;
    if (above == INT_MAX) {
      body->get_text(text);
      return text;
    }
    walk(body, [&](const ElementPtr& e) {
      if (e->get_children_count() == 0 && e->get_placement().y < above) e->get_text(text);
      return true;
    });
    return text;
  }

  std::vector<TextPiece> textPieces() const override {
    TextPieceWalk pieces;
    walk(document_->root(), [&](const ElementPtr& e) {
      if (!isTag(e, "body")) return true;
      pieces.visit(e, e.get());
      return false;
    });
    return std::move(pieces.pieces);
  }

  size_t elementCount() const override {
    size_t count = 0;
    walk(document_->root(), [&](const ElementPtr&) { return ++count, true; });
    return count;
  }

  std::vector<Anchor> anchors() const override {
    std::vector<Anchor> out;
    walk(document_->root(), [&](const ElementPtr& e) {
      if (isTag(e, "head")) return false;
      if (!isTag(e, "a")) return true;
      const char* href = e->get_attr("href");
      if (!href) return true;
      Anchor anchor;
      anchor.href = href;
      e->get_text(anchor.text);
      const litehtml::position place = placementOf(e);
      anchor.x = place.x;
      anchor.y = place.y;
      anchor.width = place.width;
      anchor.height = place.height;
      out.push_back(std::move(anchor));
      return false;
    });
    return out;
  }

 private:
  std::unique_ptr<HostContainer> container_;
  litehtml::document::ptr document_;
  const platform::ui::LayoutWork* running_ = nullptr;  // the layout under way
};

class LiteEngine : public platform::ui::HtmlEngine {
 public:
  std::unique_ptr<HtmlPage> read(const std::string& html, HtmlHost& host,
                                 const std::string& masterStyleSheet) override {
    if (!context_) {
      context_ = std::make_unique<litehtml::context>();
      context_->load_master_stylesheet(masterStyleSheet.c_str());
    }
    auto container = std::make_unique<HostContainer>(host);
    container->work.beginPass();
    auto document =
        litehtml::document::createFromUTF8(html.c_str(), container.get(), context_.get());
    container->work.endPass();
    if (!document) return nullptr;
    return std::make_unique<LitePage>(std::move(container), std::move(document));
  }
  uint64_t matchingChecks() const override { return gMatchingChecks.load(); }

 private:
  std::unique_ptr<litehtml::context> context_;
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::ui::HtmlEngine* agentHtmlEngine() {
  static auto* engine = new LiteEngine;  // lives as long as the process
  return engine;
}
