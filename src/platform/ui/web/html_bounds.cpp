#include "platform/ui/web/html_bounds.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "platform/ui/web/html_elements.h"
#include "platform/ui/web/html_scanner.h"
#include "platform/ui/web/page_text.h"
#include "platform/ui/web/table_grid.h"

namespace platform::ui {

namespace {

using html::Tag;

constexpr size_t kNowhere = std::string_view::npos;

// How far down the open elements a tag looks for the one it ends.
constexpr size_t kReach = 256;
// Elements not written out are not followed deeper than this past the
// depth bound: their end tags may end elements further down.
constexpr size_t kFollowedPastDepth = kReach;
// Formatting elements open at once; more lose their tags.
constexpr size_t kMaxOpenFormatting = 16;
// The longest class attribute kept (cut at a space before it).
constexpr size_t kMaxClassBytes = 1024;
// Tokens read between two questions whether the page is still wanted.
constexpr size_t kTokensBetweenAbandonChecks = 1024;

bool oneOf(Tag tag, std::initializer_list<Tag> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isSpaces(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f") == kNowhere;
}

// An attribute's whole number, read as browsers read a span: spaces, an
// optional '+', digits; `fallback` when there are none.
size_t numberOf(std::string_view value, size_t fallback) {
  size_t i = 0;
  while (i < value.size() && isSpaces(value.substr(i, 1))) ++i;
  if (i < value.size() && value[i] == '+') ++i;
  if (i >= value.size() || value[i] < '0' || value[i] > '9') return fallback;
  size_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    n = std::min<size_t>(n * 10 + static_cast<size_t>(value[i] - '0'), 1u << 30);
  return n;
}

bool isHiddenInput(const HtmlToken& tag) {
  for (const auto& a : tag.attributes) {
    if (a.name != "type" || a.value.size() != 6) continue;
    return std::equal(a.value.begin(), a.value.end(), "hidden",
                      [](char x, char y) { return (x | 0x20) == y; });
  }
  return false;
}

// Elements of <svg> and <math> whose content is HTML again.
bool isIntegrationPoint(std::string_view name) {
  return oneOf(
      name, {"foreignobject", "desc", "title", "annotation-xml", "mi", "mo", "mn", "ms", "mtext"});
}

// HTML start tags that end SVG or MathML content.
bool leavesForeign(const HtmlToken& tag) {
  if (tag.tag == Tag::Font) {
    for (const auto& a : tag.attributes)
      if (oneOf(a.name, {"color", "face", "size"})) return true;
    return false;
  }
  if (html::has(tag.tag, html::kHeading | html::kFormatting) && tag.tag != Tag::A) return true;
  return oneOf(tag.tag, {Tag::Blockquote, Tag::Body,    Tag::Br,    Tag::Center, Tag::Dd, Tag::Div,
                         Tag::Dl,         Tag::Dt,      Tag::Embed, Tag::Head,   Tag::Hr, Tag::Img,
                         Tag::Li,         Tag::Listing, Tag::Menu,  Tag::Meta,   Tag::Ol, Tag::P,
                         Tag::Pre,        Tag::Ruby,    Tag::Table, Tag::Ul}) ||
         oneOf(tag.name, {"span", "sub", "sup", "var"});
}

struct Open {
  std::string name;
  Tag tag = Tag::Other;
  bool kept = false;     // written out (not: past a bound, or inside SVG or MathML)
  bool hosts = false;    // what it holds may be written out (it is, or its tag alone went)
  bool foreign = false;  // an element of SVG or MathML
  bool quiet = false;    // inside <svg>: its text is not shown

  bool is(Tag t, std::string_view n) const { return t != Tag::Other ? tag == t : name == n; }
};

class Bounder {
 public:
  Bounder(std::string_view html, const HtmlBounds& bounds)
      : scanner_(html), bounds_(bounds), style_(bounds.style) {
    out_.reserve(html.size() + html.size() / 8);
    // The note that ends a cut page is kept back from the bounds.
    if (!bounds.cutNote.empty()) {
      std::string written;
      notePieces_ =
          copyText(bounds.cutNote, TextMode::Escaped, bounds.maxTextPieces, written).pieces;
      maxElements_ = bounds.maxElements > 1 ? bounds.maxElements - 1 : 0;
      maxTextPieces_ = bounds.maxTextPieces > notePieces_ ? bounds.maxTextPieces - notePieces_ : 0;
    }
  }

  BoundedHtml run() {
    size_t tokens = 0;
    while (!cut_ && !sealed_) {
      if (bounds_.abandoned && ++tokens % kTokensBetweenAbandonChecks == 0 && bounds_.abandoned()) {
        cut_ = true;
        break;
      }
      HtmlToken token = scanner_.next();
      if (token.kind == HtmlToken::Kind::End) break;
      switch (token.kind) {
        case HtmlToken::Kind::Text:
          text(token.written);
          break;
        case HtmlToken::Kind::StartTag:
          startTag(token);
          break;
        case HtmlToken::Kind::EndTag:
          endTag(token);
          break;
        default:
          // A doctype counts where it opens the page; comments show nothing.
          if (out_.empty() && token.written.size() > 2 && (token.written[2] | 0x20) == 'd')
            out_.append(token.written);
          break;
      }
    }
    if (!sealed_) {
      while (!open_.empty()) closeTop();
      if (cut_ && !bounds_.cutNote.empty()) {
        out_ += "<p>";
        copyText(bounds_.cutNote, TextMode::Escaped, notePieces_, out_);
        out_ += "</p>";
        ++elements_;
        pieces_ += notePieces_;
      }
    }
    BoundedHtml bounded;
    bounded.html = std::move(out_);
    bounded.elements = elements_;
    bounded.textPieces = pieces_;
    bounded.cut = cut_;
    bounded.style = style_;
    return bounded;
  }

 private:
  // ---- What is open

  Tag top() const { return open_.empty() ? Tag::Html : open_.back().tag; }

  // Walks down the open elements, nearest first, at most kReach of them,
  // until `stop` answers true; the index where it did, kNowhere otherwise.
  template <class F>
  size_t findDown(F&& stop) const {
    const size_t reach = std::min(open_.size(), kReach);
    for (size_t k = open_.size(); k > open_.size() - reach; --k)
      if (stop(open_[k - 1])) return k - 1;
    return kNowhere;
  }

  // The nearest open element of that kind before one that ends the scope
  // (those of kEndsScope and `more`); kNowhere when there is none.
  size_t inScope(Tag tag, std::initializer_list<Tag> more = {}) const {
    if (!isOpen({tag})) return kNowhere;
    const size_t k = findDown([&](const Open& open) {
      return open.tag == tag || html::has(open.tag, html::kEndsScope) || oneOf(open.tag, more);
    });
    return k != kNowhere && open_[k].tag == tag ? k : kNowhere;
  }

  // The nearest of `tags` within the table (only a table ends its scope).
  size_t inTableScope(std::initializer_list<Tag> tags) const {
    if (!isOpen(tags)) return kNowhere;
    const size_t k = findDown([&](const Open& open) {
      return oneOf(open.tag, tags) || open.tag == Tag::Table || open.tag == Tag::Html;
    });
    return k != kNowhere && oneOf(open_[k].tag, tags) ? k : kNowhere;
  }

  // Whether any element of these kinds is open (the quick answer before a
  // walk down).
  bool isOpen(std::initializer_list<Tag> tags) const {
    return std::any_of(tags.begin(), tags.end(),
                       [&](Tag tag) { return openCount_[static_cast<size_t>(tag)] > 0; });
  }

  bool inForeign() const { return !open_.empty() && open_.back().foreign; }

  bool inTableContext() const {
    return oneOf(top(), {Tag::Table, Tag::Tbody, Tag::Thead, Tag::Tfoot, Tag::Tr});
  }

  // The open <select> when only its options lie above it; kNowhere otherwise.
  size_t openSelect() const {
    for (size_t k = open_.size(); k > 0 && open_.size() - k < 3; --k) {
      const Tag open = open_[k - 1].tag;
      if (open == Tag::Select) return k - 1;
      if (open != Tag::Option && open != Tag::Optgroup) return kNowhere;
    }
    return kNowhere;
  }

  // ---- Writing

  // What one element or piece of text costs where the page is: three
  // times as much for each table around it past the first (the layout lays
  // a table's cells out three times over).
  size_t weight() const {
    size_t weight = 1;
    for (size_t k = 1; k < grids_.size(); ++k) weight *= 3;
    return weight;
  }

  // Elements (of this weight) that are left.
  size_t elementsLeft() const {
    return elements_ < maxElements_ ? (maxElements_ - elements_) / weight() : 0;
  }

  // Counts what an element costs; false when that is more than is left,
  // and the page ends there.
  bool afford(size_t cost) {
    if (cost > elementsLeft()) {
      cut_ = true;
      return false;
    }
    elements_ += cost * weight();
    return true;
  }

  bool hostsKept() const { return open_.empty() || open_.back().hosts; }

  // Whether an element opened now may be written out: where it is may
  // hold one, and it lies within the depth and the nesting of tables.
  bool canKeep(Tag tag) const {
    if (!hostsKept() || keptDepth_ >= bounds_.maxDepth) return false;
    return tag != Tag::Table || grids_.size() < bounds_.maxTableNesting;
  }

  void closeTop() {
    const Open& open = open_.back();
    if (open.kept && !sealed_) {
      out_ += "</";
      out_ += open.name;
      out_ += '>';
    }
    if (open.kept) --keptDepth_;
    if (open.kept && html::has(open.tag, html::kFormatting)) --formatting_;
    if (open.kept && open.tag == Tag::Form) --forms_;
    if (open.kept && open.tag == Tag::Table) grids_.pop_back();
    --openCount_[static_cast<size_t>(open.tag)];
    open_.pop_back();
  }

  void closeThrough(size_t index) {
    while (index != kNowhere && open_.size() > index) closeTop();
  }

  using Replaced = std::vector<std::pair<std::string_view, std::string>>;

  void writeStartTag(const HtmlToken& tag, const Replaced& replaced) {
    out_ += '<';
    out_ += tag.name;
    auto attribute = [&](std::string_view name, std::string_view value) {
      out_ += ' ';
      out_ += name;
      out_ += "=\"";
      for (const char c : value) {
        if (c == '"')
          out_ += "&quot;";
        else
          out_ += c;
      }
      out_ += '"';
    };
    for (const auto& [name, value] : replaced) attribute(name, value);
    for (const auto& a : tag.attributes) {
      if (std::any_of(replaced.begin(), replaced.end(),
                      [&](const auto& r) { return r.first == a.name; }))
        continue;
      std::string_view value = a.value;
      if (a.name == "style") {
        if (auto style = style_.inlineStyle(value)) attribute(a.name, *style);
        continue;
      }
      if (a.name == "class" && value.size() > kMaxClassBytes) {
        value = value.substr(0, kMaxClassBytes);
        value = value.substr(0, value.find_last_of(" \t\n\r\f") + 1);
      }
      if (a.name == "span" && (tag.tag == Tag::Col || tag.tag == Tag::Colgroup)) {
        attribute(a.name,
                  std::to_string(std::clamp<size_t>(numberOf(value, 1), 1, kMaxColumnSpan)));
        continue;
      }
      attribute(a.name, value);
    }
    out_ += '>';
  }

  // Opens an element: written out (and counted) when it may be kept and
  // its cost is within what is left, only followed otherwise.
  void insert(const HtmlToken& tag, size_t cost = 1) {
    // Past the formatting elements open at once a formatting element's tag
    // goes, and what it holds stays where it would have been.
    if (html::has(tag.tag, html::kFormatting) && formatting_ >= kMaxOpenFormatting)
      return open(tag, false, {}, hostsKept());
    open(tag, canKeep(tag.tag) && afford(cost), {});
  }

  void open(const HtmlToken& tag, bool kept, const Replaced& replaced, bool hosts = false) {
    if (kept) writeStartTag(tag, replaced);
    // An element written out is followed to its end whatever the depth.
    if (!html::has(tag.tag, html::kVoid) && (kept || follows())) {
      push({tag.name, tag.tag, kept, kept || hosts});
      if (kept) ++keptDepth_;
      if (kept && html::has(tag.tag, html::kFormatting)) ++formatting_;
      if (kept && tag.tag == Tag::Form) ++forms_;
      if (kept && tag.tag == Tag::Table) grids_.emplace_back();
    }
    readTextOf(tag, kept);
  }

  // Whether one more element can be followed.
  bool follows() const { return open_.size() < bounds_.maxDepth + kFollowedPastDepth; }

  void push(Open open) {
    ++openCount_[static_cast<size_t>(open.tag)];
    open_.push_back(std::move(open));
  }

  static HtmlToken implied(Tag tag, std::string_view name) {
    HtmlToken token;
    token.kind = HtmlToken::Kind::StartTag;
    token.name = name;
    token.tag = tag;
    return token;
  }

  // The text of an element whose text is no markup, read to its end tag.
  void readTextOf(const HtmlToken& tag, bool kept) {
    if (tag.tag == Tag::Plaintext) {
      const std::string_view rest = scanner_.rest();
      if (!kept) return;
      copy(rest, TextMode::Raw);
      sealed_ = true;  // all that follows is its text: nothing may close it
      return;
    }
    if (!html::has(tag.tag, html::kRawText | html::kEscapableText)) return;
    const std::string_view raw = scanner_.rawText(tag.name);
    if (!kept || tag.tag == Tag::Script) return;  // scripts do not run
    if (tag.tag == Tag::Style) {
      out_ += style_.sheet(raw);
      return;
    }
    copy(raw, html::has(tag.tag, html::kRawText) ? TextMode::Raw : TextMode::Escaped);
  }

  void copy(std::string_view text, TextMode mode) {
    const size_t weight = this->weight();
    const size_t left = pieces_ < maxTextPieces_ ? maxTextPieces_ - pieces_ : 0;
    const CopiedText copied = copyText(text, mode, left / weight, out_);
    pieces_ += copied.pieces * weight;
    cut_ = cut_ || copied.cut;
  }

  // ---- Tokens

  void text(std::string_view text) {
    if (templates_ > 0) return;
    if (inForeign() && open_.back().quiet) return;
    // Text other than spaces ends a column group.
    if (top() == Tag::Colgroup && !isSpaces(text)) closeTop();
    copy(text, TextMode::Escaped);
  }

  void startTag(HtmlToken& tag) {
    if (templates_ > 0) {
      // A template's content is never shown; its raw text is passed over.
      if (tag.tag == Tag::Template) ++templates_;
      readTextOf(tag, false);
      return;
    }
    if (tag.tag == Tag::Template) {
      templates_ = 1;
      return;
    }
    if (tag.tag == Tag::Image) {
      tag.name = "img";
      tag.tag = Tag::Img;
    }
    if (inForeign()) {
      if (isIntegrationPoint(open_.back().name) || !leavesForeign(tag)) return openForeign(tag);
      while (inForeign()) closeTop();
    }
    if (tag.tag == Tag::Svg || tag.tag == Tag::Math) return openForeign(tag);
    if (oneOf(tag.tag, {Tag::Html, Tag::Head, Tag::Body})) return documentTag(tag);
    // Frames are not shown; the old search prompt is not built.
    if (oneOf(tag.tag, {Tag::Frame, Tag::Frameset, Tag::Isindex})) return;
    if (openSelect() != kNowhere && !reachesSelect(tag)) return readTextOf(tag, false);
    if (tableStartTag(tag)) return;
    bodyStartTag(tag);
  }

  void openForeign(const HtmlToken& tag) {
    if (tag.selfClosing) return;
    const bool quiet = tag.tag == Tag::Svg || (!open_.empty() && open_.back().quiet);
    if (follows()) push({tag.name, tag.tag, false, false, true, quiet});
  }

  // <html>, <head> and <body> are the document's own (counted from the
  // start): the first of each is written (its attributes count), the others
  // are not.
  void documentTag(const HtmlToken& tag) {
    bool& seen = tag.tag == Tag::Html ? seenHtml_ : tag.tag == Tag::Head ? seenHead_ : seenBody_;
    if (seen) return;
    seen = true;
    if (tag.tag != Tag::Head || !seenBody_) writeStartTag(tag, {});
  }

  // Inside a <select>: whether the tag goes on to be read (after what it
  // ends), or is left out.
  bool reachesSelect(const HtmlToken& tag) {
    const size_t select = openSelect();
    switch (tag.tag) {
      case Tag::Option:
        if (top() == Tag::Option) closeTop();
        return true;
      case Tag::Optgroup:
        if (top() == Tag::Option) closeTop();
        if (top() == Tag::Optgroup) closeTop();
        return true;
      case Tag::Select:
        closeThrough(select);
        return false;
      case Tag::Input:
      case Tag::Keygen:
      case Tag::Textarea:
        closeThrough(select);
        return true;
      case Tag::Script:
        return true;
      default:
        // Only a select inside a table ends for a table's tag.
        if (!html::has(tag.tag, html::kTablePart) && tag.tag != Tag::Table) return false;
        if (inTableScope({Tag::Table}) == kNowhere) return false;
        closeThrough(select);
        return true;
    }
  }

  // A table's own tags, and what a table keeps; true when the tag was
  // dealt with.
  bool tableStartTag(const HtmlToken& tag) {
    if (html::has(tag.tag, html::kTablePart)) {
      // A table's tag ends the cell or caption it is in.
      closeThrough(inTableScope({Tag::Td, Tag::Th, Tag::Caption}));
    }
    if (top() == Tag::Colgroup) {
      if (tag.tag == Tag::Col) return insert(tag), true;
      closeTop();
    }
    if (!inTableContext()) {
      // A table's tag outside one is left out.
      return html::has(tag.tag, html::kTablePart);
    }
    switch (tag.tag) {
      case Tag::Caption:
      case Tag::Colgroup:
      case Tag::Col:
      case Tag::Tbody:
      case Tag::Thead:
      case Tag::Tfoot:
        while (!open_.empty() && top() != Tag::Table) closeTop();
        if (tag.tag == Tag::Col) insert(implied(Tag::Colgroup, "colgroup"));
        insert(tag);
        return true;
      case Tag::Tr:
        if (top() == Tag::Tr) closeTop();
        if (top() == Tag::Table) insert(implied(Tag::Tbody, "tbody"));
        insertRow(tag);
        return true;
      case Tag::Td:
      case Tag::Th:
        if (top() == Tag::Table) insert(implied(Tag::Tbody, "tbody"));
        if (top() != Tag::Tr) insertRow(implied(Tag::Tr, "tr"));
        insertCell(tag);
        return true;
      case Tag::Table:
        // A table begun in a table ends it.
        closeThrough(inTableScope({Tag::Table}));
        return false;
      case Tag::Style:
      case Tag::Script:
        insert(tag);
        return true;
      default:
        if (tag.tag == Tag::Input && isHiddenInput(tag)) return insert(tag), true;
        // Anything else would be moved out in front of the table: its tag
        // goes, its text stays (and shows before the table).
        readTextOf(tag, false);
        return true;
    }
  }

  // A row costs a place for every column the table has.
  void insertRow(const HtmlToken& tag) {
    const bool kept = canKeep(tag.tag) && !grids_.empty() && afford(1 + grids_.back().columns());
    if (kept) grids_.back().beginRow();
    open(tag, kept, {});
  }

  // A cell costs the places by which it widens the table (its own place is
  // its row's); its spans are brought within bounds, the column span cut
  // back to what is left.
  void insertCell(const HtmlToken& tag) {
    if (!canKeep(tag.tag) || grids_.empty()) return open(tag, false, {});
    size_t colspan = 1, rowspan = 1;
    bool spansRows = false;
    for (const auto& a : tag.attributes) {
      if (a.name == "colspan") colspan = numberOf(a.value, 1);
      if (a.name == "rowspan") rowspan = numberOf(a.value, 1);
      spansRows |= a.name == "rowspan";
    }
    const size_t asked = colspan;
    colspan = std::clamp<size_t>(colspan, 1, kMaxColumnSpan);
    rowspan = std::clamp<size_t>(rowspan, 1, kMaxRowSpan);
    const TableGrid::Placed placed = grids_.back().placeCell(colspan, rowspan, elementsLeft());
    if (!placed.ok) {
      cut_ = true;
      return;
    }
    elements_ += placed.added * weight();
    Replaced spans;
    if (placed.colspan != asked) spans.emplace_back("colspan", std::to_string(placed.colspan));
    if (spansRows) spans.emplace_back("rowspan", std::to_string(rowspan));
    open(tag, true, spans);
  }

  void bodyStartTag(const HtmlToken& tag) {
    switch (tag.tag) {
      case Tag::A: {
        // A link inside a link ends it first (a cell or the like between
        // them hides the outer one).
        if (!isOpen({Tag::A})) break;
        const size_t k = findDown([](const Open& open) {
          return oneOf(open.tag, {Tag::A, Tag::Td, Tag::Th, Tag::Caption, Tag::Applet, Tag::Object,
                                  Tag::Marquee});
        });
        if (k != kNowhere && open_[k].tag == Tag::A) closeThrough(k);
        break;
      }
      case Tag::Nobr:
      case Tag::Button:
        closeThrough(inScope(tag.tag));
        break;
      case Tag::Li:
        closeListItem({Tag::Li});
        break;
      case Tag::Dd:
      case Tag::Dt:
        closeListItem({Tag::Dd, Tag::Dt});
        break;
      case Tag::Option:
      case Tag::Optgroup:
        if (top() == Tag::Option) closeTop();
        break;
      case Tag::Rb:
      case Tag::Rp:
      case Tag::Rt:
      case Tag::Rtc:
        if (inScope(Tag::Ruby) != kNowhere)
          while (!open_.empty() && html::has(top(), html::kImpliedEnd)) closeTop();
        break;
      case Tag::Form:
        if (forms_ > 0) return;  // a form within a form is not made
        break;
      default:
        break;
    }
    if (html::has(tag.tag, html::kClosesParagraph) || oneOf(tag.tag, {Tag::Li, Tag::Dd, Tag::Dt}))
      closeThrough(inScope(Tag::P, {Tag::Button}));
    if (html::has(tag.tag, html::kHeading) && html::has(top(), html::kHeading)) closeTop();
    insert(tag);
  }

  // A new item ends the open one of its kind, looking down past anything
  // but special elements (an <address>, <div> or <p> aside).
  void closeListItem(std::initializer_list<Tag> kinds) {
    if (!isOpen(kinds)) return;
    const size_t k = findDown([&](const Open& open) {
      return oneOf(open.tag, kinds) || (html::has(open.tag, html::kSpecial) &&
                                        !oneOf(open.tag, {Tag::Address, Tag::Div, Tag::P}));
    });
    if (k != kNowhere && oneOf(open_[k].tag, kinds)) closeThrough(k);
  }

  void endTag(const HtmlToken& tag) {
    if (templates_ > 0) {
      if (tag.tag == Tag::Template) --templates_;
      return;
    }
    if (inForeign()) {
      for (size_t k = open_.size(); k > 0 && open_[k - 1].foreign; --k)
        if (open_[k - 1].name == tag.name) return closeThrough(k - 1);
      if (tag.tag != Tag::Br && tag.tag != Tag::P) return;
      while (inForeign()) closeTop();
    }
    switch (tag.tag) {
      case Tag::Br:
        // "</br>" is read as a <br>.
        if (!inTableContext() && openSelect() == kNowhere) bodyStartTag(implied(Tag::Br, "br"));
        return;
      case Tag::Html:
      case Tag::Head:
      case Tag::Body:
      case Tag::Template:
      case Tag::Frameset:
        return;
      case Tag::Option:
      case Tag::Optgroup:
        if (tag.tag == Tag::Optgroup && top() == Tag::Option && open_.size() > 1 &&
            open_[open_.size() - 2].tag == Tag::Optgroup)
          closeTop();
        if (top() == tag.tag) closeTop();
        return;
      case Tag::P:
        return closeThrough(inScope(Tag::P, {Tag::Button}));
      case Tag::Li:
        return closeThrough(inScope(Tag::Li, {Tag::Ol, Tag::Ul}));
      case Tag::Table:
      case Tag::Select:
        return closeThrough(inTableScope({tag.tag}));
      default:
        break;
    }
    if (html::has(tag.tag, html::kVoid)) return;
    if (html::has(tag.tag, html::kHeading)) return closeThrough(headingInScope());
    if (html::has(tag.tag, html::kTablePart)) return closeThrough(inTableScope({tag.tag}));
    if (html::has(tag.tag, html::kFormatting | html::kSpecial | html::kClosesParagraph))
      return closeThrough(inScope(tag.tag));
    // Any other end tag ends the nearest such element, unless a special
    // element comes first.
    const size_t k = findDown([&](const Open& open) {
      return open.is(tag.tag, tag.name) || html::has(open.tag, html::kSpecial);
    });
    if (k != kNowhere && open_[k].is(tag.tag, tag.name)) closeThrough(k);
  }

  // The nearest heading of any level before the scope ends.
  size_t headingInScope() const {
    if (!isOpen({Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6})) return kNowhere;
    const size_t k = findDown(
        [](const Open& open) { return html::has(open.tag, html::kHeading | html::kEndsScope); });
    return k != kNowhere && html::has(open_[k].tag, html::kHeading) ? k : kNowhere;
  }

  HtmlScanner scanner_;
  const HtmlBounds& bounds_;
  size_t maxElements_ = bounds_.maxElements;      // what the page may make, the note kept back
  size_t maxTextPieces_ = bounds_.maxTextPieces;  // the same for its text
  size_t notePieces_ = 0;
  StyleBudget style_;
  std::string out_;
  std::vector<Open> open_;
  std::vector<TableGrid> grids_;           // of the open tables written out, inner last
  std::array<uint32_t, 256> openCount_{};  // open elements of each kind
  size_t elements_ = 3;                    // the document's <html>, <head> and <body>, always built
  size_t pieces_ = 0;
  size_t keptDepth_ = 0;   // elements written out and open
  size_t formatting_ = 0;  // formatting elements written out and open
  size_t forms_ = 0;       // forms open
  size_t templates_ = 0;   // templates open (their content goes)
  bool seenHtml_ = false, seenHead_ = false, seenBody_ = false;
  bool cut_ = false;     // the elements or the text pieces ran out
  bool sealed_ = false;  // nothing more may be written
};

}  // namespace

BoundedHtml boundHtml(std::string_view html, const HtmlBounds& bounds) {
  return Bounder(html, bounds).run();
}

}  // namespace platform::ui
