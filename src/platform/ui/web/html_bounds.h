#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

// What one page may make the document builder and the layout do.
struct HtmlBounds {
  size_t maxDepth = 128;       // elements nested deeper lose their tags, not their text
  size_t maxElements = 10000;  // the page is cut before the element past this
};

// The page with its markup brought within the bounds, before it is built
// into a document (whose building and layout recurse once per level of
// nesting). Elements nested deeper than maxDepth are flattened: their start
// and end tags are left out and their text stays in the element above. The
// page is cut before its start tag number maxElements + 1. Comments, the
// text of script and style elements and quoted attribute values are passed
// over as they are. The nesting is followed as the tags give it, with the
// usual implied ends (a <p>, <li>, <td> ... closing its open sibling), so a
// badly nested page is flattened sooner rather than later. One pass; the
// text comes out unchanged when it is within the bounds.
std::string boundHtml(std::string_view html, const HtmlBounds& bounds);

}  // namespace platform::ui
