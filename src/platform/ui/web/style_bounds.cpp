#include "platform/ui/web/style_bounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/foundation/text_pieces.h"
#include "platform/ui/web/page_gradients.h"
#include "platform/ui/web/page_lengths.h"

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

std::string_view trimmed(std::string_view text) {
  return platform::trimmed(text, kSpaces);
}

// Whether a declaration ("display: table-cell") makes a table's box.
bool makesTable(std::string_view declaration) {
  const size_t colon = declaration.find(':');
  if (colon == kNoMore || asciiLower(trimmed(declaration.substr(0, colon))) != "display")
    return false;
  const std::string value = asciiLower(trimmed(declaration.substr(colon + 1)));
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

// Whether the property (lower case) takes lengths, what for, and whether a
// bare number in it is a factor of the font's size.
bool takesLengths(std::string_view property, PageLengthUse& use, bool& bareIsFactor) {
  static constexpr std::string_view kWhole[] = {"font",
                                                "font-size",
                                                "line-height",
                                                "letter-spacing",
                                                "word-spacing",
                                                "width",
                                                "height",
                                                "min-width",
                                                "min-height",
                                                "max-width",
                                                "max-height",
                                                "top",
                                                "left",
                                                "right",
                                                "bottom",
                                                "text-indent",
                                                "background",
                                                "background-position",
                                                "background-size",
                                                "vertical-align"};
  static constexpr std::string_view kPrefixes[] = {"margin", "padding", "border", "outline"};
  bareIsFactor = property == "line-height" || property == "font";
  use = property == "font" || property == "font-size" ? PageLengthUse::FontSize
        : property == "top" || property == "left" || property == "right" || property == "bottom"
            ? PageLengthUse::Offset
            : PageLengthUse::Length;
  return std::find(std::begin(kWhole), std::end(kWhole), property) != std::end(kWhole) ||
         std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](std::string_view prefix) { return property.starts_with(prefix); });
}

// The units a length is written in, as litehtml reads them; false for
// what is no length's unit (deg, s ...).
bool unitOf(std::string_view unit, bool bareIsFactor, litehtml::css_units& units) {
  static constexpr std::pair<std::string_view, litehtml::css_units> kUnits[] = {
      {"%", litehtml::css_units_percentage}, {"in", litehtml::css_units_in},
      {"cm", litehtml::css_units_cm},        {"mm", litehtml::css_units_mm},
      {"em", litehtml::css_units_em},        {"ex", litehtml::css_units_ex},
      {"pt", litehtml::css_units_pt},        {"pc", litehtml::css_units_pc},
      {"px", litehtml::css_units_px},        {"vw", litehtml::css_units_vw},
      {"vh", litehtml::css_units_vh},        {"vmin", litehtml::css_units_vmin},
      {"vmax", litehtml::css_units_vmax},    {"rem", litehtml::css_units_rem}};
  if (unit.empty()) {
    units = bareIsFactor ? litehtml::css_units_em : litehtml::css_units_px;
    return true;
  }
  const std::string lower = asciiLower(unit);
  for (const auto& [name, value] : kUnits) {
    if (lower == name) {
      units = value;
      return true;
    }
  }
  return false;
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '#' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number as the style reader reads it (digits and a point, no
// exponent).
std::string plainNumber(double value) {
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// A declaration whose lengths past what their unit may ask (page_lengths.h)
// are written at its edge, and whose lengths in ex are written in em (half
// as many: litehtml would take them as pixels): litehtml reads a length
// into a float and then an int, and a value past the int's range comes out
// as any number at all.
std::string lengthsWithinRange(std::string_view declaration) {
  const size_t colon = declaration.find(':');
  bool bareIsFactor = false;
  PageLengthUse use = PageLengthUse::Length;
  if (colon == kNoMore ||
      !takesLengths(asciiLower(trimmed(declaration.substr(0, colon))), use, bareIsFactor))
    return std::string(declaration);
  std::string out(declaration.substr(0, colon + 1));
  const std::string_view value = declaration.substr(colon + 1);
  char quote = 0;
  bool inUrl = false;
  for (size_t i = 0; i < value.size();) {
    const char c = value[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
      out += c;
      ++i;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(' && i >= 3 && asciiLower(value.substr(i - 3, 3)) == "url") inUrl = true;
    if (c == ')') inUrl = false;
    // A number begins here: a digit, or a sign or point before one, not
    // within a word (a name, a colour) or a url().
    size_t at = i;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    if (at < value.size() && value[at] == '.') ++at;
    const bool number = !quote && !inUrl && at < value.size() && isDigit(value[at]) &&
                        (i == 0 || !isWordChar(value[i - 1]));
    if (!number) {
      out += c;
      ++i;
      continue;
    }
    const size_t begin = value[i] == '+' ? i + 1 : i;
    double read = 0;
    const auto [end, error] = std::from_chars(value.data() + begin, value.data() + value.size(),
                                              read, std::chars_format::general);
    const size_t numberEnd = static_cast<size_t>(end - value.data());
    size_t unitEnd = numberEnd;
    if (unitEnd < value.size() && value[unitEnd] == '%') {
      ++unitEnd;
    } else {
      while (unitEnd < value.size() && ((value[unitEnd] >= 'a' && value[unitEnd] <= 'z') ||
                                        (value[unitEnd] >= 'A' && value[unitEnd] <= 'Z')))
        ++unitEnd;
    }
    std::string_view unit = value.substr(numberEnd, unitEnd - numberEnd);
    litehtml::css_units units{};
    const bool length = (error == std::errc() || error == std::errc::result_out_of_range) &&
                        unitOf(unit, bareIsFactor, units);
    if (!length) {
      out.append(value.substr(i, unitEnd - i));
      i = std::max(unitEnd, i + 1);
      continue;
    }
    const bool negative = value[i] == '-';
    double written = read;
    bool rewritten = false;
    if (error != std::errc()) {
      // Past a double's range: too large, or (its exponent negative) too
      // small.
      const std::string_view text = value.substr(begin, numberEnd - begin);
      const size_t exponent = text.find_first_of("eE");
      const bool tiny =
          exponent != kNoMore && exponent + 1 < text.size() && text[exponent + 1] == '-';
      written = tiny ? 0 : (negative ? -HUGE_VAL : HUGE_VAL);
      rewritten = true;
    }
    if (units == litehtml::css_units_ex) {
      written /= 2;
      units = litehtml::css_units_em;
      unit = "em";
      rewritten = true;
    }
    const double edge = largestPageLength(units, use);
    if (std::fabs(written) > edge) {
      out += (negative ? "-" : "") + std::to_string(static_cast<long long>(edge));
      out.append(unit);
    } else if (rewritten) {
      out += plainNumber(written);
      out.append(unit);
    } else {
      out.append(value.substr(i, unitEnd - i));
    }
    i = std::max(unitEnd, i + 1);
  }
  return out;
}

// A background's gradient, which litehtml cannot read, written as a
// picture's address the page draws as the gradient (or as its first
// colour). A declaration with a colour that does not read is dropped (empty),
// as a browser drops it: litehtml would read it as black.
std::string withoutGradients(std::string_view declaration) {
  const size_t colon = declaration.find(':');
  if (colon == kNoMore) return std::string(declaration);
  if (!colorsReadable(declaration.substr(colon + 1))) return std::string();
  const auto written = declarationWithoutGradients(
      asciiLower(trimmed(declaration.substr(0, colon))), declaration.substr(colon + 1));
  return written ? *written : std::string(declaration);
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
      out.append(lengthsWithinRange(withoutGradients(declaration)));
      if (end < declarations.size()) out += ';';
    }
    start = end + 1;
  }
  return out;
}

// Whether every query of an @media's list (split at each comma, as the
// reader splits them) closes the brackets it opens.
bool bracketsClosed(std::string_view queries) {
  size_t open = 0;
  for (const char c : queries) {
    if (c == '(') {
      ++open;
    } else if (c == ')') {
      open -= open > 0;
    } else if (c == ',') {
      if (open > 0) return false;
    }
  }
  return open == 0;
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
  // A query that leaves a bracket open holds nowhere, and the reader fails
  // on one left open at a query's end: the block is left out.
  if (!bracketsClosed(text.substr(0, open))) return;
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
    // The spaces around a selector ("p {", "a, b") join no compounds.
    if (!selectorWithinBounds(trimmed(selectors.substr(start, comma - start)))) return;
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
