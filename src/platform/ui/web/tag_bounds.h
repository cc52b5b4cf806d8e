#pragma once

#include <litehtml/litehtml.h>

namespace platform::ui {

// What litehtml keeps of a page's element's style, brought within the
// ranges of page_lengths.h: for the page's own elements, and for those
// litehtml makes of classes of its own (a ::before or ::after), through
// their parent. Never made.
struct TagBounds : litehtml::html_tag {
  // A font size written past its range in a ::before or ::after, which
  // resolves it in its parent's font as the page's own elements do, is
  // written at the edge before the element takes it.
  static void boundFont(litehtml::html_tag& tag, int parentSize);
  // Its font size and lengths, resolved at its own font size (and the
  // root's), within their range.
  static void boundLengths(litehtml::html_tag& tag);
};

}  // namespace platform::ui
