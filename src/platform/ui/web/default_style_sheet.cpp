/*
 * Supplies the default CSS for web pages as a single constant string, with no state and no work
 * done per call.
 */
#include "platform/ui/web/default_style_sheet.h"

namespace platform::ui {

// Returns a pointer to a string literal, which lasts as long as the program: callers may keep it
// but must not free or change it.
const char* defaultStyleSheet() {
  // The delimiter lets the CSS hold quotes without escapes. Margins in em scale with the element's
  // own font size: with a 16px parent, h1 is 32px and its 0.67em margin about 21px, while h4 stays
  // at 16px and needs 1.33em for the same gap. Cells take their vertical alignment by inheritance
  // through tr from the row group's middle, so those three rules belong together. The nested ul
  // rule wins over the plain one by its two-element selector.
  return R"css(
html { display: block; }
head, script, style, title, meta, link, template, noscript { display: none; }
body { display: block; margin: 8px; color: black; }
div, p, section, article, header, footer, nav, aside, main, address, figure, figcaption,
form, fieldset, dl, dt, dd, center, blockquote, pre, hr, h1, h2, h3, h4, h5, h6 { display: block; }
p, dl, blockquote, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
br { display: block; }
hr { border-style: inset; border-width: 1px; border-color: #c0c0c0; margin-top: 0.5em;
     margin-bottom: 0.5em; }
a:link, a[href] { color: #0645ad; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
ul, ol, menu, dir { display: block; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead, tbody, tfoot { display: table-row-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, select, textarea, button { display: inline-block; }
)css";
}

}  // namespace platform::ui
