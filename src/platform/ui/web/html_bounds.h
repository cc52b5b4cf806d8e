#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/web/style_bounds.h"

namespace platform::ui {

// What one page may make the document builder and the layout do.
struct HtmlBounds {
  size_t maxDepth = 128;  // elements nested deeper lose their tags, not their text
  // Elements the builder makes (those the page writes and those it implies:
  // a row's group, a cell's row), with the places of the tables' grids:
  // a table costs its rows times its widest row's columns, whatever its
  // cells' spans ask. The page is cut where it would pass them.
  size_t maxElements = 10000;
  // Words, spaces and CJK characters: the builder makes each a piece of
  // its own that is measured and laid out alone. The page is cut there.
  size_t maxTextPieces = 100000;
  // Tables within tables: the layout lays a table's cells out three times
  // over (for their narrowest, their widest and their own width), so each
  // level of nesting triples the time of what it holds. What lies in a
  // table within a table counts three times against the bounds above for
  // each level past the first; deeper tables lose their tags (their text
  // stays).
  size_t maxTableNesting = 4;
  StyleBounds style;
  // Written as the last paragraph of a page cut at the bounds above (none
  // when empty); it costs one element and its text's pieces, kept back
  // from the page for it.
  std::string cutNote;
  // Whether the page is still wanted, asked now and then: once it says no,
  // the bounding stops where it is (what was made is not to be shown).
  std::function<bool()> abandoned;
};

// A column span of at most this many columns, a row span of at most this
// many rows (as browsers take them).
inline constexpr size_t kMaxColumnSpan = 1000;
inline constexpr size_t kMaxRowSpan = 65534;

// A page brought within its bounds, and what it will cost to build.
struct BoundedHtml {
  std::string html;
  size_t elements = 0;    // as HtmlBounds::maxElements counts them
  size_t textPieces = 0;  // as HtmlBounds::maxTextPieces counts them
  bool cut = false;       // the page ends early (at the elements or the pieces of text)
  StyleBudget style;      // what is left for the style sheets the page links
};

// The page rewritten so that the document builder makes what was counted
// and no more: every element is opened and closed by tags of its own, as
// the HTML tree builder would nest it (an open <p> ended by a block, an
// <li> by the next, cells and rows by the next; a table's implied row group
// and rows written out; an end tag that matches nothing left out), so the
// builder never reopens formatting elements nor adds elements the count
// missed. Formatting an end tag closes early is not carried into the next
// block (a browser reopens it there). Tags nested deeper than maxDepth are
// left out and their text kept; a table's spans are brought within
// kMaxColumnSpan and kMaxRowSpan, and a column span cut back further where
// the grid would pass the elements left. The page ends where an element
// would pass maxElements or its text maxTextPieces: what comes before is
// shown, then bounds.cutNote. Inside a table only its rows,
// cells and groups are kept (other tags there would be moved out in front
// of it). Comments, scripts' text, <template> content and SVG go, MathML
// keeps its text; a <select> keeps its options. Style sheets and style
// attributes are brought within bounds.style. A run of text longer than a
// thousand bytes is broken (<wbr>) so that no single piece is measured
// whole. Linear in the page's length.
BoundedHtml boundHtml(std::string_view html, const HtmlBounds& bounds);

}  // namespace platform::ui
