#pragma once

// Pages that pass the web view's bounds or fill them, shared by the web
// view's tests and its benchmark.

#include <string>

namespace testenv {

// `count` paragraphs, "paragraph 0 " and on.
inline std::string paragraphsPage(int count) {
  std::string page = "<html><body>";
  for (int i = 0; i < count; ++i) page += "<p>paragraph " + std::to_string(i) + " </p>";
  return page + "</body></html>";
}

// A table of `count` rows of one cell each, "row 0 " and on; `cell` is the
// cell's start tag within its brackets ("td", "td colspan=1000").
inline std::string rowsPage(int count, const std::string& cell) {
  std::string page = "<html><body><table>";
  for (int i = 0; i < count; ++i)
    page += "<tr><" + cell + ">row " + std::to_string(i) + " </td></tr>";
  return page + "</table></body></html>";
}

// 744 KB within every bound: a thousand rules of adjacent-sibling steps
// over 8,000 paragraphs of a few words, then "the end" (or the same rules
// over fewer paragraphs).
inline std::string adjacentSiblingPage(int paragraphs = 8000) {
  std::string page = "<html><head><style>";
  for (int i = 0; i < 1000; ++i)
    page += "p + p + p.c" + std::to_string(i) + " { color: #336699 }\n";
  page += "</style></head><body>";
  for (int i = 0; i < paragraphs; ++i)
    page += "<p class=\"c" + std::to_string(i % 1000) +
            "\">a-paragraph-among-its-many-siblings, read-and-then-dropped-here " +
            std::to_string(i) + " </p>";
  return page + "<p>the end</p></body></html>";
}

// A rule whose first step no element fits, then `steps` more, each `link`
// (" ~ p", " + p", " ~ p + p" ...): a matcher that walks the earlier
// siblings at every step, for every choice made to its right, never ends.
inline std::string siblingChainRule(const std::string& link, int steps) {
  std::string rule = "x";
  for (int i = 0; i < steps; ++i) rule += link;
  return rule + " { color: red }\n";
}

// Those rules over `count` sibling paragraphs of a word each, then "the end".
inline std::string siblingChainPage(const std::string& sheet, int count) {
  std::string page = "<html><head><style>" + sheet + "</style></head><body><div>";
  for (int i = 0; i < count; ++i) page += "<p>sibling" + std::to_string(i) + "</p>";
  return page + "</div><p>the end</p></body></html>";
}

}  // namespace testenv
