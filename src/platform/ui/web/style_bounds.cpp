#include "platform/ui/web/style_bounds.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr size_t kNoMore = std::string_view::npos;
constexpr std::string_view kSpaces = " \n\r\t";

// The sheet without its comments, as the reader takes them out: the first
// "/*" to the next "*/" (or to the end), again and again from the start, so
// that a '/' and a '*' brought together by a removal begin another.
std::string withoutComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  size_t i = 0;
  while (i < css.size()) {
    const size_t start = css.find("/*", i);
    if (start == kNoMore) {
      out.append(css.substr(i));
      break;
    }
    out.append(css.substr(i, start - i));
    size_t from = start + 2;
    while (true) {
      const size_t end = css.find("*/", from);
      if (end == kNoMore) return out;
      i = end + 2;
      // "/" + "/* ... */" + "*": the joined "/*" begins another comment.
      if (out.empty() || out.back() != '/' || i >= css.size() || css[i] != '*') break;
      out.pop_back();
      from = i + 1;
    }
  }
  return out;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == kNoMore) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// Whether a declaration ("display: table-cell") makes a table's box.
bool makesTable(std::string_view declaration) {
  const size_t colon = declaration.find(':');
  if (colon == kNoMore || lowerCase(trimmed(declaration.substr(0, colon))) != "display")
    return false;
  const std::string value = lowerCase(trimmed(declaration.substr(colon + 1)));
  return value.starts_with("table") || value.starts_with("inline-table");
}

// Where the bracket opened at `open` closes (counting nested ones), kNoMore
// when it does not.
size_t closingBracket(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i;
    }
  }
  return kNoMore;
}

// The declarations without those that make a table's box of an element.
std::string withoutTableDisplay(std::string_view declarations) {
  std::string out;
  out.reserve(declarations.size());
  size_t start = 0;
  while (start < declarations.size()) {
    size_t end = declarations.find(';', start);
    if (end == kNoMore) end = declarations.size();
    const std::string_view declaration = declarations.substr(start, end - start);
    if (!makesTable(declaration)) {
      out.append(declaration);
      if (end < declarations.size()) out += ';';
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string StyleBudget::sheet(std::string_view css) {
  std::string out;
  if (full_) return out;
  rules(withoutComments(css), 0, out);
  return out;
}

std::optional<std::string> StyleBudget::inlineStyle(std::string_view declarations) {
  if (declarations.size() > bounds_.maxBytes - bytes_) return std::nullopt;
  bytes_ += declarations.size();
  return withoutTableDisplay(declarations);
}

bool StyleBudget::takeSheet() {
  if (sheets_ >= bounds_.maxSheets) return false;
  ++sheets_;
  return true;
}

// The rules as the reader splits them: at-rules to their ';' or their
// block's closing bracket; other rules from the selectors to the first '{'
// and the declarations to the first '}'.
void StyleBudget::rules(std::string_view text, size_t depth, std::string& out) {
  size_t pos = text.find_first_not_of(kSpaces);
  while (pos != kNoMore && !full_) {
    while (pos != kNoMore && text[pos] == '@' && !full_) {
      const size_t start = pos;
      pos = text.find_first_of("{;", pos);
      if (pos != kNoMore && text[pos] == '{') pos = closingBracket(text, pos);
      atRule(text.substr(start, pos == kNoMore ? kNoMore : pos - start + 1), depth, out);
      if (pos != kNoMore) pos = text.find_first_not_of(kSpaces, pos + 1);
    }
    if (pos == kNoMore || full_) break;
    const size_t open = text.find('{', pos);
    const size_t close = text.find('}', pos);
    if (open == kNoMore || close == kNoMore) break;
    // A '}' before the '{' makes no rule the reader could read whole.
    if (open < close)
      rule(text.substr(pos, open - pos), text.substr(open + 1, close - open - 1), out);
    pos = text.find_first_not_of(kSpaces, close + 1);
  }
}

void StyleBudget::atRule(std::string_view text, size_t depth, std::string& out) {
  if (text.starts_with("@import")) {
    if (take(text.size(), 0)) out.append(text);
    return;
  }
  // The reader reads @media and @import only.
  if (!text.starts_with("@media") || depth + 1 > bounds_.maxBlockDepth) return;
  const size_t open = text.find('{');
  if (open == kNoMore || open > bounds_.maxSelectorBytes) return;
  const size_t close = text.rfind('}');
  const std::string_view inner = close == kNoMore || close < open
                                     ? text.substr(open + 1)
                                     : text.substr(open + 1, close - open - 1);
  std::string block;
  rules(inner, depth + 1, block);
  if (block.empty() || !take(open + 2, 0)) return;
  out.append(text.substr(0, open));
  out += '{';
  out += block;
  out += '}';
}

void StyleBudget::rule(std::string_view selectors, std::string_view declarations,
                       std::string& out) {
  size_t count = 0;
  size_t start = 0;
  while (start <= selectors.size()) {
    size_t comma = selectors.find(',', start);
    if (comma == kNoMore) comma = selectors.size();
    if (!selectorWithinBounds(selectors.substr(start, comma - start))) return;
    ++count;
    start = comma + 1;
  }
  if (!take(selectors.size() + declarations.size() + 2, count)) return;
  out.append(selectors);
  out += '{';
  out += withoutTableDisplay(declarations);
  out += '}';
}

bool StyleBudget::selectorWithinBounds(std::string_view selector) const {
  if (selector.size() > bounds_.maxSelectorBytes) return false;
  size_t nesting = 0;
  size_t steps = 1;
  bool space = false;
  for (const char c : selector) {
    if (c == '(') {
      if (++nesting > bounds_.maxSelectorNesting) return false;
    } else if (c == ')') {
      nesting -= nesting > 0;
    } else if (nesting == 0 && (c == '>' || c == '+' || c == '~' || kSpaces.find(c) != kNoMore)) {
      if (!space) ++steps;
      space = true;
      continue;
    }
    space = false;
  }
  return steps <= bounds_.maxSelectorSteps;
}

bool StyleBudget::take(size_t bytes, size_t selectors) {
  if (full_) return false;
  if (bytes > bounds_.maxBytes - bytes_ || selectors > bounds_.maxSelectors - selectors_) {
    full_ = true;
    return false;
  }
  bytes_ += bytes;
  selectors_ += selectors;
  return true;
}

}  // namespace platform::ui
