#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

// What the style sheets of one page may make the style reader do. It takes
// a copy of the text per comment and per nested block, recurses once per
// nested block and selector, and tries every selector on every element.
struct StyleBounds {
  size_t maxBytes = 1 << 20;       // of all the page's style text, inline styles included
  size_t maxSelectors = 4096;      // of all the page's rules (a rule of "a, b" has two)
  size_t maxSheets = 32;           // linked and imported sheets
  size_t maxBlockDepth = 4;        // @media within @media ...
  size_t maxSelectorNesting = 4;   // :not( within :not( ...
  size_t maxSelectorSteps = 32;    // compound selectors joined by combinators
  size_t maxSelectorBytes = 1024;  // of one selector
};

// What is left of one page's style bounds as its sheets are read, in the
// order the page names them.
class StyleBudget {
 public:
  explicit StyleBudget(const StyleBounds& bounds = {}) : bounds_(bounds) {}

  // A sheet brought within what is left, read as the style reader reads
  // it: comments go; a rule whose selector nests, chains or runs too far,
  // an @media block nested too deep or whose query leaves a bracket open,
  // and the at-rules the reader ignores
  // (all but @media and @import) are left out; the sheet ends before the
  // rule that would pass the page's bytes or selectors. Nothing once the
  // page is past them. A page's style cannot make tables of other elements
  // ("display: table-cell" and the like are left out): tables are what
  // <table> makes, and their nesting is bounded (HtmlBounds).
  std::string sheet(std::string_view css);
  // An inline style attribute within what is left (its bytes taken), as a
  // sheet's declarations are; nothing when past the page's bytes.
  std::optional<std::string> inlineStyle(std::string_view declarations);
  // Whether one more linked or imported sheet may be read (and counts it).
  bool takeSheet();

  size_t bytesLeft() const { return bounds_.maxBytes - bytes_; }
  size_t selectorsLeft() const { return bounds_.maxSelectors - selectors_; }

 private:
  // Appends the rules of `text` (no comments) at block depth `depth`.
  void rules(std::string_view text, size_t depth, std::string& out);
  void atRule(std::string_view text, size_t depth, std::string& out);
  void rule(std::string_view selectors, std::string_view declarations, std::string& out);
  bool selectorWithinBounds(std::string_view selector) const;
  // Takes the bytes and selectors of a piece of output, or ends the
  // page's style when they are not there.
  bool take(size_t bytes, size_t selectors);

  StyleBounds bounds_;
  size_t bytes_ = 0;
  size_t selectors_ = 0;
  size_t sheets_ = 0;
  bool full_ = false;
};

}  // namespace platform::ui
