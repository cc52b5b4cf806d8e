#pragma once

namespace platform::ui {

// The style sheet every page starts from (the browser's own defaults):
// which elements are blocks, lists and tables, the margins of paragraphs
// and headings, the look of links, and the elements that show nothing.
const char* defaultStyleSheet();

}  // namespace platform::ui
