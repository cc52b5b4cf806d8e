#include "platform/ui/web/html_bounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/web/html_document.h"
#include "platform/ui/web/table_grid.h"

namespace platform::ui {
namespace {

struct Case {
  std::string in;
  std::string out;
};

// Within the bounds the page is written out element by element as the
// builder would nest it, so that the builder adds and reopens nothing.
TEST(HtmlBoundsTest, ThePageIsWrittenOutAsTheBuilderNestsIt) {
  const Case cases[] = {
      // Attributes quoted, comments and scripts' text gone, style kept.
      {R"(<p title='a>b' class=x>x<!-- <b><b> --></p>)", R"(<p title="a>b" class="x">x</p>)"},
      {"<div><script>if (a<b) '<i>'</script><style>p{color:red}/* c */</style></div>",
       "<div><script></script><style>p{color:red}</style></div>"},
      // Ends the builder implies are written.
      {"<ul><li>1<li>2<dl><dt>a<dd>b</dl></ul>",
       "<ul><li>1</li><li>2<dl><dt>a</dt><dd>b</dd></dl></li></ul>"},
      {"<p>1<div>2</div><p>3<h1>4<h2>5", "<p>1</p><div>2</div><p>3</p><h1>4</h1><h2>5</h2>"},
      {"<a href=1>one<a href=2>two", R"(<a href="1">one</a><a href="2">two</a>)"},
      // Formatting an end tag closes early is not reopened in what follows.
      {"<p><b><i>x<p>y</b>z", "<p><b><i>x</i></b></p><p>yz</p>"},
      // No element of HTML closes itself.
      {"<div/><div/>x", "<div><div>x</div></div>"},
      // An end tag that ends nothing makes nothing ("</br>" is a <br>).
      {"x</p></br></span></div>y", "x<br>y"},
      // A table's rows, cells and groups written out; what else it holds
      // loses its tag; a table's tags outside a table go.
      {"<table><tr><td>a<td>b<tr><td>c</table>",
       "<table><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></tbody></table>"},
      {"<table><b>x</b><tr><td>y</table>", "<table>x<tbody><tr><td>y</td></tr></tbody></table>"},
      {"<td>no table</td><tr>", "no table"},
      // SVG goes whole, MathML keeps its text, a template's content goes.
      {"<svg><text>drawn</text><path/></svg><math><mi>x</mi></math>ok", "xok"},
      {"<template><p>never</p></template>shown", "shown"},
      // A select keeps its options only.
      {"<select><option>a<b>bold</b><option>b</select>",
       "<select><option>abold</option><option>b</option></select>"},
      // A '<' of the text stays text whatever is left out around it.
      {"a<<math>div>b", "a&lt;div>b"},
      {"<noscript><p>x</p></noscript>", "<noscript><p>x</p></noscript>"},
      {"<plaintext><p>x</p>", "<plaintext><p>x</p>"},
      // A page's style makes no table of other elements.
      {"<div style='display:table-cell;color:red'>c</div>", R"(<div style="color:red">c</div>)"},
  };
  for (const auto& c : cases) EXPECT_EQ(boundHtml(c.in, HtmlBounds{}).html, c.out) << c.in;
}

// Past the depth, the formatting elements open at once and the nesting of
// tables, tags go and text stays; the elements' and the text's own bounds
// cut the page short, and a cut page ends with the note.
TEST(HtmlBoundsTest, PastTheBoundsTagsGoAndTextStays) {
  HtmlBounds bounds;
  bounds.maxDepth = 3;
  EXPECT_EQ(boundHtml("<a1><a2><a3><a4>t<a5>u</a5></a4></a3></a2></a1>", bounds).html,
            "<a1><a2><a3>tu</a3></a2></a1>");

  bounds = {};
  bounds.maxElements = 8;  // the document's own three and five more
  const BoundedHtml paragraphs = boundHtml("<p>1<p>2<p>3<p>4<p>5<p>6<p>7</p>end", bounds);
  EXPECT_EQ(paragraphs.html, "<p>1</p><p>2</p><p>3</p><p>4</p><p>5</p>");
  EXPECT_EQ(paragraphs.elements, 8u);
  EXPECT_TRUE(paragraphs.cut);
  // The note takes the place of the last paragraph that fitted, within
  // the bounds.
  bounds.cutNote = "页面过长 note";
  const BoundedHtml noted = boundHtml("<div><p>1<p>2<p>3<p>4<p>5<p>6<p>7</p>end", bounds);
  EXPECT_EQ(noted.html, "<div><p>1</p><p>2</p><p>3</p></div><p>页面过长 note</p>");
  EXPECT_EQ(noted.elements, 8u);
  EXPECT_EQ(noted.textPieces, 3u + 4 + 1 + 1);
  EXPECT_TRUE(noted.cut);
  EXPECT_EQ(boundHtml("<p>1<p>2</p>", bounds).html, "<p>1</p><p>2</p>") << "no note when whole";

  auto count = [](const std::string& text, const std::string& of) {
    size_t n = 0;
    for (size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + 1)) ++n;
    return n;
  };
  std::string formatting, ends;
  for (int i = 0; i < 20; ++i) formatting += "<b id=" + std::to_string(i) + ">";
  for (int i = 0; i < 16; ++i) ends += "</b>";
  const std::string bold = boundHtml(formatting + "<p>bold</p>", {}).html;
  EXPECT_EQ(count(bold, "<b "), 16u) << "formatting elements open at once";
  EXPECT_EQ(bold.substr(bold.find("<p>")), "<p>bold</p>" + ends)
      << "what the others hold stays written out";

  std::string tables;
  for (int i = 0; i < 6; ++i) tables += "<table><tr><td>";
  const std::string nested = boundHtml(tables + "deep", {}).html;
  EXPECT_EQ(count(nested, "<table>"), 4u) << nested;
  EXPECT_NE(nested.find("deep"), std::string::npos);

  bounds = {};
  bounds.maxTextPieces = 5;  // "one", " ", "two", " ", "three"
  const BoundedHtml text = boundHtml("<p>one two three four</p><p>five</p>", bounds);
  EXPECT_EQ(text.html, "<p>one two three</p>");
  EXPECT_TRUE(text.cut);

  // A run of text is measured a thousand bytes at most at a time.
  const std::string word(2500, 'w');
  EXPECT_EQ(boundHtml(word, {}).html,
            word.substr(0, 1024) + "\n" + word.substr(1024, 1024) + "\n" + word.substr(2048));
}

// Each CJK character, space and word is a piece of its own; a table within
// a table counts three times over for each level past the first.
TEST(HtmlBoundsTest, PiecesAndNestedTablesAreCountedAsTheLayoutCostsThem) {
  struct Count {
    std::string in;
    size_t pieces;
  } counts[] = {
      {"one two", 3},
      {"中文 text", 4},
      {"a&amp;b", 3},
      {"<table><tr><td>a b</table>", 3},
      {"<table><tr><td><table><tr><td>a b</table></table>", 9},
      {"<table><tr><td><table><tr><td><table><tr><td>a b</table></table></table>", 27},
  };
  for (const auto& c : counts) EXPECT_EQ(boundHtml(c.in, {}).textPieces, c.pieces) << c.in;
}

// Spans are brought within what browsers allow, and a table costs its grid:
// its rows times its widest row's columns, however few cells it writes.
TEST(HtmlBoundsTest, SpansAreBoundedAndATableCostsItsGrid) {
  const BoundedHtml huge = boundHtml(
      "<table><tr><td colspan=1000000 rowspan=1000000>x<td colspan=0 rowspan=0>y</table>", {});
  EXPECT_EQ(huge.html, R"(<table><tbody><tr><td colspan="1000" rowspan="65534">x</td>)"
                       R"(<td colspan="1" rowspan="1">y</td></tr></tbody></table>)");
  // The document's 3, the table and its row group, the row, 1,001 places.
  EXPECT_EQ(huge.elements, 3u + 2 + 1 + 1001);

  // Where the grid would pass the elements left, a span is cut back; at a
  // cell with no room left the page ends.
  HtmlBounds bounds;
  bounds.maxElements = 3 + 2 + 1 + 50;
  const BoundedHtml cut = boundHtml("<table><tr><td colspan=80>a<td colspan=9>b</table>", bounds);
  EXPECT_EQ(cut.html, R"(<table><tbody><tr><td colspan="50">a</td></tr></tbody></table>)");
  EXPECT_EQ(cut.elements, bounds.maxElements);
  EXPECT_TRUE(cut.cut);

  EXPECT_EQ(boundHtml("<table><colgroup span=5000><col span=99999><tr><td>x</table>", {}).html,
            R"(<table><colgroup span="1000"><col span="1000"></colgroup>)"
            R"(<tbody><tr><td>x</td></tr></tbody></table>)");
}

TEST(TableGridTest, PlacesAreRowsTimesTheWidestRow) {
  TableGrid grid;
  EXPECT_EQ(grid.beginRow(), 0u);
  // Two columns, the first taken for two more rows below.
  EXPECT_EQ(grid.placeCell(1, 3, 100).added, 1u);
  EXPECT_EQ(grid.placeCell(1, 1, 100).added, 1u);
  EXPECT_EQ(grid.beginRow(), 2u);
  // The span from above pushes this row's cell to the second column, and
  // its next to a third: every row widens by one.
  EXPECT_EQ(grid.placeCell(1, 1, 100).added, 0u);
  EXPECT_EQ(grid.placeCell(1, 1, 100).added, 2u);
  EXPECT_EQ(grid.rows() * grid.columns(), 6u);
  // Widening by five for two rows needs ten places; six allow three columns.
  const TableGrid::Placed placed = grid.placeCell(5, 1, 6);
  EXPECT_TRUE(placed.ok);
  EXPECT_EQ(placed.colspan, 3u);
  EXPECT_EQ(placed.added, 6u);
  EXPECT_FALSE(grid.placeCell(1, 1, 1).ok) << "one place cannot widen two rows";
}

TEST(StyleBoundsTest, SheetsAreReadAsTheReaderReadsThemWithinBounds) {
  const Case cases[] = {
      {"p { color: red } /* gone */ a{b:c}", "p { color: red }a{b:c}"},
      // A '/' and a '*' that a removed comment brings together begin another.
      {"p{a:b}//**/*c{d:e}*/ q{f:g}", "p{a:b}q{f:g}"},
      // A '/' and a '*' that are not brought together begin nothing: the
      // '/' of a shorthand before a comment, a '*' after one.
      {"p{a:b}/* all */*{margin:0}", "p{a:b}*{margin:0}"},
      {"p{font:12px//* line */1.5 serif}", "p{font:12px/1.5 serif}"},
      // The comment the joined "/*" begins needs a "*/" after its '*'.
      {"p{a:b}//**/*/q{c:d}*/ r{e:f}", "p{a:b}r{e:f}"},
      // A block never closed, or closed before it opens, holds no rule.
      {"p{a:b} q{c:d", "p{a:b}"},
      {"} p{a:b}", "p{a:b}"},
      // A comment never closed runs to the sheet's end.
      {"p{a:b} /* never closed q{c:d}", "p{a:b}"},
      {"@media screen{@media print{a{b:c}}}", "@media screen{@media print{a{b:c}}}"},
      {"@media a{@media b{@media c{@media d{x{y:z}}}}}",
       "@media a{@media b{@media c{@media d{x{y:z}}}}}"},
      {"@media a{@media b{@media c{@media d{@media e{x{y:z}}}}}} q{r:s}", "q{r:s}"},
      // A block never closed ends at its last '}', as the reader ends it.
      {"@media s{p{a:b}", ""},
      {"a:not(:not(:not(:not(b)))){c:d}", "a:not(:not(:not(:not(b)))){c:d}"},
      {"a:not(:not(:not(:not(:not(b))))){c:d} e{f:g}", "e{f:g}"},
      {"@font-face{src:x} @import url(x.css); @keyframes k{from{a:b}} p{c:d}",
       "@import url(x.css);p{c:d}"},
      {"td { display: table-cell; color: red } div{DISPLAY:Inline-Table}",
       "td { color: red }div{}"},
      {"p{font-family:Tablet Gothic}", "p{font-family:Tablet Gothic}"},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleBudget().sheet(c.in), c.out) << c.in;

  // Only the text given is read: a '*' just past it joins nothing.
  const std::string cut = "@import url(x.css)//**/*";
  EXPECT_EQ(StyleBudget().sheet(std::string_view(cut).substr(0, cut.size() - 1)),
            "@import url(x.css)/");

  std::string chain;
  for (int i = 0; i < 40; ++i) chain += "a ";
  EXPECT_EQ(StyleBudget().sheet(chain + "{b:c} d{e:f}"), "d{e:f}") << "forty steps";
}

// A selector joins 32 compounds at the most, whatever joins them (each run
// of combinators and spaces outside brackets is one join; the spaces around
// a selector join nothing), and a selector or a media query is 1,024 bytes
// at the most.
TEST(StyleBoundsTest, SelectorsAreBoundedInJoinsAndBytes) {
  const auto joined = [](size_t compounds, std::string_view joint) {
    std::string out = "a:not(b c)";
    for (size_t i = 1; i < compounds; ++i) out.append(joint).append("a:not(b c)");
    return out;
  };
  for (const std::string_view joint : {" ", ">", "+", "~", " > ", "\n\t"}) {
    SCOPED_TRACE(joint);
    const std::string within = "p, " + joined(32, joint) + " {b:c}";
    EXPECT_EQ(StyleBudget().sheet(within), within);
    EXPECT_EQ(StyleBudget().sheet(joined(33, joint) + "{b:c} d{e:f}"), "d{e:f}");
  }
  const Case cases[] = {
      // Brackets one after another nest no deeper.
      {"a:not(b):not(c):not(d):not(e):not(f){g:h}", "a:not(b):not(c):not(d):not(e):not(f){g:h}"},
      // A combinator before the first compound joins an empty one to it.
      {">" + joined(32, ">") + "{b:c} d{e:f}", "d{e:f}"},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleBudget().sheet(c.in), c.out) << c.in;

  std::string stray = "a)";
  for (int i = 0; i < 32; ++i) stray += " a";
  EXPECT_EQ(StyleBudget().sheet(stray + "{b:c} d{e:f}"), "d{e:f}")
      << "a ')' that closes nothing hides no joins after it";

  // A selector, and a media query, of a selector's bytes at the most.
  const std::string selector(1024, 'a');
  EXPECT_EQ(StyleBudget().sheet(selector + "{b:c}"), selector + "{b:c}");
  EXPECT_EQ(StyleBudget().sheet(selector + "a{b:c} p{d:e}"), "p{d:e}");
  const auto query = [](size_t bytes) {
    return "@media " + std::string(bytes - 13, ' ') + "screen";
  };
  EXPECT_EQ(StyleBudget().sheet(query(1024) + "{a{b:c}}"), query(1024) + "{a{b:c}}");
  EXPECT_EQ(StyleBudget().sheet(query(1025) + "{a{b:c}} p{d:e}"), "p{d:e}");
}

// A media query that leaves a bracket open holds nowhere: its block is left
// out and the rest kept, and a page whose sheet holds one is read whole
// (the reader fails on a bracket left open at a query's end, whichever
// query of the list and however deep the block).
TEST(StyleBoundsTest, AMediaQueryLeavingABracketOpenIsLeftOutAndThePageReads) {
  const Case cases[] = {
      {"@media ( {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media screen ( {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media (, screen {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media screen, print ( {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media (min-width: 1px, print) {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media ( , screen) {a{b:c}} p{d:e}", "p{d:e}"},
      {"@media screen{@media x ( {a{b:c}} p{d:e}}", "@media screen{p{d:e}}"},
      {"@media screen{@media ( {a{b:c}}}", ""},
      {"@media (min-width: 1px), print and (color) {a{b:c}}",
       "@media (min-width: 1px), print and (color) {a{b:c}}"},
      {"@media ((color)) {a{b:c}}", "@media ((color)) {a{b:c}}"},
      // A ')' that closes nothing leaves nothing open.
      {"@media screen), (color) {a{b:c}}", "@media screen), (color) {a{b:c}}"},
  };
  struct NoResources : HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    ImagePtr image(const std::string&) override { return nullptr; }
  } resources;
  for (const auto& c : cases) {
    EXPECT_EQ(StyleBudget().sheet(c.in), c.out) << c.in;
    std::string text;
    EXPECT_NO_THROW({
      const HtmlDocument page("<style>" + c.in + "</style><p>the text</p>", "", resources);
      text = page.textContent();
    }) << c.in;
    EXPECT_NE(text.find("the text"), std::string::npos) << c.in;
  }
}

// A length past what its unit may ask of any element (page_lengths.h: as
// many pixels as its use is bounded at, at the smallest font for the
// font's units) is written at that edge, in its own unit and sign, in
// sheets and style attributes alike; one in ex is written in em, half as
// many; what is within it, and numbers that are no length, are left as
// written.
TEST(StyleBoundsTest, LengthsPastTheirRangeAreWrittenAtItsEdge) {
  const Case cases[] = {
      {"p{font-size:100000px}", "p{font-size:16384px}"},
      {"p{margin:-1e30px 5px 1E9PT 0}", "p{margin:-16384px 5px 12288PT 0}"},
      {"p{width:100000%;height:1e999px}", "p{width:1000%;height:16384px}"},
      {"p{width:1e-999px}", "p{width:0px}"},
      {"p{font:bold 100000px/100000 serif}", "p{font:bold 16384px/1024 serif}"},
      {"p{line-height:1e6em;text-indent:1e6rem}", "p{line-height:16384em;text-indent:16384rem}"},
      {"p{font-size:2000em}p{font-size:200000%}p{font-size:40em}",
       "p{font-size:1024em}p{font-size:102400%}p{font-size:40em}"},
      {"p{border:100000000px solid #123456}", "p{border:16384px solid #123456}"},
      {"p{left:+1e9px;top:.5px;right:-.5e9px;bottom:1e9em}",
       "p{left:1048576px;top:.5px;right:-1048576px;bottom:1048576em}"},
      {"p{width:40ex;margin:-3EX 1e9ex;font-size:5ex}",
       "p{width:20em;margin:-1.5em 16384em;font-size:2.5em}"},
      {"p{margin:0.5e9px 9e9px}", "p{margin:16384px 16384px}"},
      // A bare number in a font's size is pixels, within their range.
      {"p{font-size:2000}", "p{font-size:2000}"},
      // Within range, no length, in a name, a string or a url.
      {"p{margin:10px -2.5em 50%}", "p{margin:10px -2.5em 50%}"},
      {"p{width:16384.0px;height:1.6384e4px}", "p{width:16384.0px;height:1.6384e4px}"},
      {"p{z-index:100000000;opacity:0.5}", "p{z-index:100000000;opacity:0.5}"},
      {"p{font-family:\"a 100000000px\" , h100000000}",
       "p{font-family:\"a 100000000px\" , h100000000}"},
      {"p{font:12px 一100000000px}", "p{font:12px 一100000000px}"},  // "一" ends in byte 0x80
      {"p{font:12px \"a 100000000px\", a100000000px, z1e9px, A1e9px, Z1e9px, _1e9px, -1e9px}",
       "p{font:12px \"a 100000000px\", a100000000px, z1e9px, A1e9px, Z1e9px, _1e9px, -16384px}"},
      {"p{font:12px a0.5e9px, a9.5e9px, a0-1e9px, a9-1e9px}",
       "p{font:12px a0.5e9px, a9.5e9px, a0-1e9px, a9-1e9px}"},
      {"p{background:url(x100000000px.png) 1e9px 0}",
       "p{background:url(x100000000px.png) 16384px 0}"},
      {"p{background:url(/1e9px.png) 1e9px 0}", "p{background:url(/1e9px.png) 16384px 0}"},
      {"p{font:a1e9px}", "p{font:a1e9px}"},
      {"p{margin:+5px}", "p{margin:+5px}"},
      // In brackets other than a url's, a number is a length.
      {"p{width:(1e9px)}", "p{width:(16384px)}"},
      {"p{width:1e9vmax;height:1e9VMAX}", "p{width:1000vmax;height:1000VMAX}"},
      // A unit is every letter after the number: no length's unit here.
      {"p{width:1e9deg}", "p{width:1e9deg}"},
      {"p{width:1e9pxz;height:1e9PXZ}", "p{width:1e9pxz;height:1e9PXZ}"},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleBudget().sheet(c.in), c.out) << c.in;
  EXPECT_EQ(StyleBudget().inlineStyle("font-size:1e6px;color:red"), "font-size:16384px;color:red");
}

TEST(StyleBoundsTest, APagesSheetsShareItsBounds) {
  StyleBounds bounds;
  bounds.maxSelectors = 3;
  bounds.maxSheets = 2;
  StyleBudget budget(bounds);
  EXPECT_EQ(budget.sheet("a, b {x:y} c {z:w}"), "a, b {x:y}c {z:w}");
  EXPECT_EQ(budget.sheet("d {x:y}"), "") << "the page's selectors are spent";
  EXPECT_TRUE(budget.takeSheet());
  EXPECT_TRUE(budget.takeSheet());
  EXPECT_FALSE(budget.takeSheet()) << "a sheet importing itself stops here";

  bounds = {};
  bounds.maxBytes = 20;
  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.inlineStyle("color:red;display:table"), std::nullopt) << "past the bytes";
  EXPECT_EQ(budget.inlineStyle("color:red;display:table-row"), std::nullopt);
  EXPECT_EQ(budget.inlineStyle("display:table;a:b"), "a:b");
  EXPECT_EQ(budget.sheet("p{q:r}"), "") << "the inline styles took the bytes";

  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.inlineStyle("color:red;width:10px"), "color:red;width:10px") << "every byte";
  EXPECT_EQ(budget.inlineStyle("a:b"), std::nullopt);

  bounds.maxBytes = 16;
  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.sheet("@media s{a{b:c}}"), "@media s{a{b:c}}") << "every byte";
  EXPECT_EQ(budget.sheet("@import url(x.css);"), "") << "past the bytes";

  // A block whose rule would pass the bytes is left out whole, and the
  // page's style ends there, though smaller rules would still fit.
  bounds.maxBytes = 20;
  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.sheet("@media s{a{b:c} d{eeeeeeeeeeeeeeeeeeee:f}} g{h:i}"), "");
  EXPECT_EQ(budget.sheet("j{k:l}"), "");

  bounds = {};
  bounds.maxSelectors = 2;
  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.sheet("@import url(x.css); @media s{p{a:b}} q{c:d}"),
            "@import url(x.css);@media s{p{a:b}}q{c:d}")
      << "an import and a media query are no selectors";
  budget = StyleBudget(bounds);
  EXPECT_EQ(budget.sheet("a,{b:c} d{e:f}"), "a,{b:c}") << "an empty selector counts too";
}

}  // namespace
}  // namespace platform::ui
