// Style rules match as CSS says, and a rule that cannot match costs no more
// than a walk up from each element, however many steps it has.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/ui/web/html_document.h"

namespace platform::ui {
namespace {

struct NoStyleSheets : HtmlResources {
  std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
  ImagePtr image(const std::string&) override { return nullptr; }
};

// The page laid out with one rule that makes what it matches 2,000 pixels
// tall: whether the rule matched anything.
bool ruleMatches(const std::string& selector) {
  const std::string page = "<html><head><style>" + selector +
                           " { display: block; height: 2000px }</style></head><body>"
                           "<section><div class=\"c\"><p>one</p><span>two</span></div>"
                           "<div><em>three</em></div></section><ul><li><b>four</b></li></ul>"
                           "</body></html>";
  NoStyleSheets resources;
  HtmlDocument document(page, "", resources);
  return document.layout({320, 480}).height >= 2000;
}

struct RuleCase {
  const char* selector;
  bool matches;
};

TEST(StyleMatchingTest, RulesMatchAsCssSays) {
  const RuleCase cases[] = {
      // Descendant steps only: one walk up.
      {"section div p", true},
      {"html body section div p", true},
      {"x div p", false},
      {"div div p", false},
      {"section div.c p", true},
      {"section div.d p", false},
      {"body * * em", true},
      {"body * * * em", false},
      // Child and sibling steps.
      {"section > div > p", true},
      {"body > div p", false},
      {"section > div em", true},
      {"div + div em", true},
      {"p + div", false},
      {"p ~ span", true},
      {"span ~ p", false},
      {"body section > div ~ div > em", true},
      {"ul > li > b", true},
      {"ul li b", true},
      {"x ul li b", false},
      // Pseudo-classes on the way.
      {"div:first-child p", true},
      {"div:last-child p", false},
      {"section:first-child div + div em", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ruleMatches(c.selector), c.matches) << c.selector;
}

// `count` elements of `tag` nested one in another, with text inside.
std::string nested(const std::string& tag, int count) {
  std::string page;
  for (int i = 0; i < count; ++i) page += "<" + tag + ">";
  page += "deep text";
  for (int i = 0; i < count; ++i) page += "</" + tag + ">";
  return page;
}

// A first step no element has, then thirty steps every element fits: a
// matcher that tries every choice of thirty among 120 ancestors never ends.
// Matched here with one walk up per element (descendant steps), or dropped
// once it costs too much at one element (a child step among them).
TEST(StyleMatchingTest, ARuleThatCannotMatchOverDeepNestingEndsAtOnce) {
  std::string steps;
  for (int i = 0; i < 30; ++i) steps += " div";
  const std::string rules[] = {"x" + steps, "x >" + steps, "x" + steps + " > div", "x ~" + steps};
  for (const auto& rule : rules) {
    const std::string page = "<html><head><style>" + rule +
                             " { display: block; height: 2000px }</style></head><body>" +
                             nested("div", 120) + "</body></html>";
    NoStyleSheets resources;
    const auto start = std::chrono::steady_clock::now();
    HtmlDocument document(page, "", resources);
    const Size size = document.layout({320, 480});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(size.height, 2000) << rule;
    EXPECT_NE(document.textContent().find("deep text"), std::string::npos);
    EXPECT_LT(took.count(), 5.0) << rule;
  }
  // The same rule whose first step the page has matches the deepest ones.
  const std::string page = "<html><head><style>body" + steps +
                           " { padding-top: 20px }</style></head><body>" + nested("div", 120) +
                           "</body></html>";
  NoStyleSheets resources;
  HtmlDocument document(page, "", resources);
  EXPECT_GE(document.layout({320, 480}).height, 90 * 20);
}

// A page its owner no longer wants stops matching its rules at once, so
// that its reading ends soon: the page is then not to be shown.
TEST(StyleMatchingTest, AnAbandonedPageStopsMatching) {
  const std::string page =
      "<html><head><style>body div p { display: block; height: 2000px }</style></head>"
      "<body><div><p>text</p></div></body></html>";
  NoStyleSheets resources;
  HtmlDocument wanted(HtmlDocument::bound(page), "", resources, {320, 480}, [] { return false; });
  EXPECT_GE(wanted.layout({320, 480}).height, 2000);
  HtmlDocument abandoned(HtmlDocument::bound(page), "", resources, {320, 480}, [] { return true; });
  EXPECT_LT(abandoned.layout({320, 480}).height, 2000);
}

}  // namespace
}  // namespace platform::ui
