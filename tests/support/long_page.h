#pragma once

// A long article of ordinary markup, shared by the web view's tests and its
// scrolling benchmark.

#include <string>

namespace testenv {

// `blocks` boxes of about ten elements each (a heading, a paragraph with
// bold, italic and underlined words, a list of two items, a rounded,
// bordered and coloured box around them), a table every twentieth and a
// picture ("picture.png", when `picture`) every fiftieth; then "the end".
inline std::string longArticle(int blocks, bool picture = false) {
  std::string page =
      "<html><head><style>"
      "body { margin: 8px; background-color: #f8f8f0 }"
      "h2 { color: #fc8320; border-bottom: 2px solid #336699; font-size: 18px }"
      ".box { border: 3px solid #993333; border-radius: 12px; background-color: #ffeecc;"
      " padding: 6px; margin: 4px 0 }"
      ".u { text-decoration: underline } li { color: #225522 }"
      "td { border: 1px solid #888888; padding: 2px }"
      "</style></head><body><h1>长文 A long article</h1>";
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    page += "<div class=\"box\"><h2>第" + n + "节 Section " + n + "</h2><p>段落 paragraph " + n +
            " with <b>bold</b>, <i>italic</i> and <span class=\"u\">underlined</span> words."
            "</p><ul><li>one " +
            n + "</li><li>two</li></ul>";
    if (i % 20 == 0)
      page += "<table><tr><td>cell " + n +
              "</td><td>右</td></tr><tr><td>下</td><td>end</td>"
              "</tr></table>";
    if (picture && i % 50 == 0) page += "<img src=\"picture.png\" width=\"40\" height=\"40\">";
    page += "</div>";
  }
  return page + "<p>the end</p></body></html>";
}

}  // namespace testenv
