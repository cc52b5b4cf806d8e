// Style rules matched within a page's SelectorWork answer as litehtml's own
// matching does, and the work they cost, counted, stays within a small
// multiple of the elements times the rules' sizes whatever the page.

#include <gtest/gtest.h>
#include <litehtml/litehtml.h>
// After litehtml.h, which it needs.
#include <litehtml/el_text.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/web/matching_document.h"
#include "platform/ui/web/style_matching.h"
#include "support/hostile_pages.h"

namespace platform::ui {
namespace {

using litehtml::css_selector;

constexpr const char* kMasterSheet =
    "html, body, div, p, ul, li, section { display: block }\n"
    "head, style { display: none }\n";

// Checks a pass may cost for each node of a page and each unit of its
// rules' sizes, and one unit more.
constexpr size_t kChecksPerNode = SelectorWork::kChecksPerNodeAndSize;

litehtml::context& context() {
  static litehtml::context* made = [] {
    auto* c = new litehtml::context;  // lives as long as the test program
    c->load_master_stylesheet(kMasterSheet);
    return c;
  }();
  return *made;
}

css_selector::ptr parsed(const std::string& text) {
  auto rule = std::make_shared<css_selector>(nullptr, "");
  if (!rule->parse(text)) return nullptr;
  return rule;
}

std::string pageWith(const std::string& sheet, const std::string& body) {
  return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

// Every rule at every element of `body`, asked as litehtml asks (without
// and with pseudo-classes), of the elements made within a SelectorWork and
// of litehtml's own: the answers agree, and the checks counted stay within
// the linear bound.
void expectMatchingAsLitehtml(const std::string& body, const std::vector<std::string>& rules) {
  SelectorWork work;
  MatchingDocument ours(pageWith("", body), context(), &work);
  MatchingDocument theirs(pageWith("", body), context(), nullptr);
  const auto ourElements = ours.elements();
  const auto theirElements = theirs.elements();
  ASSERT_EQ(ourElements.size(), theirElements.size()) << body;

  size_t size = 0;
  work.beginPass();
  // A page's rules live through the pass, as its sheets do: a rule freed
  // mid-pass would leave its address, and what was kept for it, to the next.
  std::vector<css_selector::ptr> live;
  for (const auto& text : rules) {
    const auto rule = parsed(text);
    if (!rule) continue;
    live.push_back(rule);
    size += SelectorWork::sizeOf(*rule);
    for (size_t i = 0; i < ourElements.size(); ++i) {
      for (const bool pseudo : {false, true}) {
        int theirs = theirElements[i]->select(*rule, pseudo);
        // Where litehtml answers "perhaps, with pseudo-classes" and then no,
        // no match at once is the same answer.
        if (!pseudo && (theirs & litehtml::select_match_pseudo_class) &&
            theirElements[i]->select(*rule, true) == litehtml::select_no_match &&
            ourElements[i]->select(*rule, false) == litehtml::select_no_match)
          theirs = litehtml::select_no_match;
        EXPECT_EQ(ourElements[i]->select(*rule, pseudo), theirs)
            << text << " at element " << i << " <" << ourElements[i]->get_tagName()
            << ">, pseudo-classes " << pseudo << ", in " << body;
      }
    }
  }
  EXPECT_LE(work.passChecks(), kChecksPerNode * ourElements.size() * (size + 1)) << body;
  EXPECT_EQ(work.dropped(), 0u);
}

TEST(SelectorWorkTest, AnswersAsLitehtmlForEveryPseudoClassAndCombinator) {
  const std::string body =
      "<section><div class=\"a\"><p>one</p><p class=\"b\">two</p><span>three</span>"
      "<p class=\"a b\">four</p></div><div><em>five</em></div><div class=\"c\"></div></section>"
      "<ul><li><b>six</b><i>seven</i><b>eight</b></li><li class=\"a\"><p>nine</p><p>ten</p>"
      "<span>eleven</span></li><li></li></ul><p>twelve</p>";
  const std::vector<std::string> rules = {
      // One step.
      "p",
      "*",
      ".a",
      "p.b",
      "[class]",
      "[class=b]",
      "[class^=a]",
      "[class$=b]",
      "[class*= ]",
      ":first-child",
      ":last-child",
      ":only-child",
      ":first-of-type",
      ":last-of-type",
      ":only-of-type",
      "p:nth-child(2)",
      "p:nth-child(2n+1)",
      "p:nth-child(odd)",
      "p:nth-child(even)",
      ":nth-child(-n+2)",
      ":nth-last-child(2)",
      ":nth-last-child(3n)",
      "p:nth-of-type(2)",
      "b:nth-of-type(2n)",
      ":nth-last-of-type(1)",
      "p:nth-child(99999)",
      ":not(p)",
      ":not(.a)",
      ":not(:first-child)",
      "p:not(:nth-child(2))",
      "p::before",
      "li::after",
      ":hover",
      // Descendant steps.
      "section p",
      "section div p",
      "div p",
      "x p",
      "ul li b",
      "li:first-child b",
      "li:nth-child(2) p:last-child",
      ":not(li) p",
      // Child steps.
      "section > div > p",
      "div > p:first-child",
      "li > p:nth-of-type(2)",
      "body > p",
      "ul > li:only-child",
      "li > :only-of-type",
      // Sibling steps.
      "p + p",
      "p + span",
      "span + p",
      "p ~ span",
      "span ~ p",
      "b ~ b",
      "i + b",
      "p:first-child ~ p",
      "p:nth-child(99999) ~ p",
      "li ~ li",
      "li + li:last-child",
      "div + div > em",
      "div.a ~ div.c",
      ":first-child + :nth-child(2)",
      // Mixed.
      "body section > div ~ div > em",
      "section div + div em",
      "ul > li ~ li p + p",
      "section :first-child ~ p:last-of-type",
      "body * > * ~ p",
      "* * * *",
      // Classes, ids and places the page has or lacks, in any case.
      ".A p",
      ".b p",
      ".c > *",
      ".a > *",
      ".b ~ *",
      ".a ~ *",
      "P.B",
      ".a.b",
      ".a.zz",
      ".zz *",
      ".zz ~ *",
      "#nowhere",
      "* > #nowhere p",
      "*:nth-child(3)",
      "*:nth-child(30)",
      "*:nth-last-child(4) ~ *",
      ":not(.zz) > p",
  };
  expectMatchingAsLitehtml(body, rules);
}

// A list item is made as one of the page's elements and numbered, once
// laid out, as litehtml numbers its own: from its list's start, counting
// the items before it and no other element, in ordered styles only.
TEST(SelectorWorkTest, ListItemsAreNumberedAsLitehtmlNumbersItsOwn) {
  const std::string page =
      pageWith("ol { list-style-type: decimal } li { display: list-item }",
               "<ol start=\"5\"><li>a</li><p>not an item</p><li>b</li>text<li>c</li></ol>"
               "<ul><li>d</li><li>e</li></ul>"
               "<ol><li>f<ol start=\"-2\"><li>g</li><li>h</li></ol></li>"
               "<li style=\"list-style-type: disc\">i</li><li>j</li></ol>"
               "<ul style=\"list-style-type: upper-roman\"><li>k</li><li>l</li></ul>"
               "<div style=\"list-style-type: decimal\"><li>m</li><li>n</li></div>");
  SelectorWork work;
  MatchingDocument ours(page, context(), &work);
  MatchingDocument theirs(page, context(), nullptr);
  ours.document()->render(320);
  theirs.document()->render(320);
  const auto ourElements = ours.elements();
  const auto theirElements = theirs.elements();
  ASSERT_EQ(ourElements.size(), theirElements.size());
  const auto number = [](const litehtml::element::ptr& element) {
    const char* index = element->get_attr("list_index");
    return std::string(index ? index : "none");
  };
  std::vector<std::string> numbers;
  for (size_t i = 0; i < ourElements.size(); ++i) {
    if (std::string(ourElements[i]->get_tagName()) != "li") continue;
    EXPECT_EQ(number(ourElements[i]), number(theirElements[i])) << "item " << numbers.size();
    numbers.push_back(number(ourElements[i]));
  }
  const std::vector<std::string> expected = {"5",  "6",    "7", "none", "none", "1", "-2",
                                             "-1", "none", "3", "1",    "2",    "1", "2"};
  EXPECT_EQ(numbers, expected);
}

// Pages of siblings, nesting and classes, each under rules of every
// pseudo-class and combinator, made from a fixed seed.
class GeneratedPage {
 public:
  explicit GeneratedPage(unsigned seed) : random_(seed) {}

  std::string body() {
    std::string out;
    children(out, 0);
    return out;
  }

  std::string rule() {
    std::string out = compound();
    const int steps = pick(4);
    for (int i = 0; i < steps; ++i) {
      static const char* const kCombinators[] = {" ", " > ", " + ", " ~ "};
      out += kCombinators[pick(4)] + compound();
    }
    return out;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void children(std::string& out, int depth) {
    static const char* const kTags[] = {"div", "p", "span", "em", "section", "b"};
    const int count = depth == 0 ? 3 + pick(4) : pick(depth > 3 ? 2 : 6);
    for (int i = 0; i < count && elements_ < 80; ++i) {
      ++elements_;
      if (pick(6) == 0) out += "text ";
      const std::string tag = kTags[pick(6)];
      out += "<" + tag;
      if (const int cls = pick(4)) out += " class=\"c" + std::to_string(cls) + "\"";
      out += ">";
      if (tag != "p") children(out, depth + 1);
      out += "</" + tag + ">";
    }
  }

  std::string compound() {
    static const char* const kTags[] = {"*", "div", "p", "span", "em", "section", "b", ""};
    static const char* const kPseudo[] = {":first-child",         ":last-child",
                                          ":only-child",          ":first-of-type",
                                          ":last-of-type",        ":only-of-type",
                                          ":nth-child(2n+1)",     ":nth-child(2)",
                                          ":nth-last-child(2)",   ":nth-of-type(even)",
                                          ":nth-last-of-type(1)", ":not(.c1)",
                                          ":not(:first-child)",   "[class]",
                                          "[class=c2]",           ""};
    std::string out = kTags[pick(8)];
    if (pick(3) == 0) out += ".c" + std::to_string(1 + pick(3));
    out += kPseudo[pick(16)];
    if (out.empty()) out = "*";
    return out;
  }

  std::mt19937 random_;
  int elements_ = 0;
};

TEST(SelectorWorkTest, GeneratedPagesAndRulesAnswerAsLitehtmlWithinTheLinearBound) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    GeneratedPage generated(seed);
    const std::string body = generated.body();
    std::vector<std::string> rules;
    for (int i = 0; i < 25; ++i) rules.push_back(generated.rule());
    expectMatchingAsLitehtml(body, rules);
    if (HasFailure()) break;
  }
}

// Pages built to make a matcher walk its elements again and again.
struct HostilePage {
  const char* name;
  std::string sheet;
  std::string body;
};

void PrintTo(const HostilePage& page, std::ostream* out) {
  *out << page.name;
}

std::string repeated(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// `count` elements of `tag` nested one in another, with text inside.
std::string nested(const std::string& tag, int count) {
  return repeated("<" + tag + ">", count) + "deep text" + repeated("</" + tag + ">", count);
}

// A first step no element has, then thirty steps every element fits,
// joined by `combinator`.
std::string unmatchableRule(const std::string& combinator) {
  return "x" + combinator + "div" + repeated(" div", 29) + " { color: red }";
}

std::vector<HostilePage> hostilePages() {
  std::string nthSiblings;
  for (int i = 0; i < 10; ++i)
    nthSiblings += "p:nth-child(" + std::to_string(99999 + i) + ") ~ p { color: red }\n";
  std::string nthAlone;
  for (int i = 0; i < 10; ++i)
    nthAlone += "p:nth-last-of-type(" + std::to_string(99999 + i) + ") { color: red }\n";
  std::string universalRules;
  for (int i = 0; i < 4000; ++i) {
    const std::string cls = ".c" + std::to_string(i);
    universalRules += (i % 2 ? cls + " * " : "* > " + cls + " ~ ") + "* { color: red }\n";
  }
  const std::string paragraphs = "<div>" + repeated("<p></p>", 1985) + "</div>";
  return {
      {"NthChildSiblingRules", nthSiblings, paragraphs},
      {"NthOfTypeRulesAlone", nthAlone, paragraphs},
      {"AdjacentSiblingChain", testenv::siblingChainRule(" + p", 30), paragraphs},
      {"GeneralSiblingChain", testenv::siblingChainRule(" ~ p", 30), paragraphs},
      {"MixedSiblingChain", testenv::siblingChainRule(" ~ p + p", 15), paragraphs},
      {"SiblingChainsOfEveryElement",
       testenv::siblingChainRule(" ~ *", 30) + testenv::siblingChainRule(" + * ~ *", 15) +
           testenv::siblingChainRule(" * ~ *", 15),
       paragraphs},
      {"DescendantStepsOverDeepNesting", unmatchableRule(" "), nested("div", 120)},
      {"ChildStepOverDeepNesting", unmatchableRule(" > "), nested("div", 120)},
      {"SiblingStepOverDeepNesting", unmatchableRule(" ~ "), nested("div", 120)},
      {"UniversalSteps", repeated("* ", 31) + "* { color: red }", nested("div", 120)},
      {"FourThousandUniversalRules", universalRules,
       repeated("<div><p>text</p><span>more</span></div>", 40)},
  };
}

class SelectorWorkHostileTest : public ::testing::TestWithParam<HostilePage> {};

// The page's build (its master and page rules at every element) costs
// checks within the linear bound; time only as a second guard.
TEST_P(SelectorWorkHostileTest, TheBuildCostsChecksWithinTheLinearBound) {
  const HostilePage& page = GetParam();
  size_t size = 0;
  {
    litehtml::css sheet;
    sheet.parse_stylesheet(page.sheet.c_str(), nullptr, nullptr, nullptr);
    litehtml::css master;
    master.parse_stylesheet(kMasterSheet, nullptr, nullptr, nullptr);
    for (const auto* parsedSheet : {&sheet, &master})
      for (const auto& rule : parsedSheet->selectors()) size += SelectorWork::sizeOf(*rule);
  }
  SelectorWork work;
  const auto start = std::chrono::steady_clock::now();
  MatchingDocument document(pageWith(page.sheet, page.body), context(), &work);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const size_t elements = document.elements().size();
  ASSERT_GT(elements, 100u);
  EXPECT_LE(work.passChecks(), kChecksPerNode * elements * size)
      << elements << " elements, rules of size " << size;
  EXPECT_EQ(work.dropped(), 0u);
  EXPECT_LT(took.count(), 20.0);
}

// A page no longer wanted matches nothing from a few thousand checks on,
// whichever road its rules take.
TEST_P(SelectorWorkHostileTest, AnAbandonedBuildStopsWithinAFewThousandChecks) {
  const HostilePage& page = GetParam();
  SelectorWork work;
  int asked = 0;
  work.abandoned = [&asked] { return ++asked > 1; };
  MatchingDocument document(pageWith(page.sheet, page.body), context(), &work);
  EXPECT_TRUE(work.stopped());
  EXPECT_LE(work.passChecks(), size_t{2 * 4096});
  // Its tree is cut to the root: litehtml's later walks over it (attributes,
  // styles, boxes) meet one element.
  EXPECT_EQ(document.elements().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, SelectorWorkHostileTest, ::testing::ValuesIn(hostilePages()),
                         [](const auto& info) { return std::string(info.param.name); });

// A page's tree made element by element, of the elements the HTML plug-in
// makes, in shapes the HTML reader never makes too (an item right in an
// item): "<tag>" or "<tag.class>" opens an element, "</>" closes the
// innermost, any other character is a piece of text. `nodes` counts the
// elements and the pieces of text: a sibling walk steps over both.
struct BuiltPage {
  BuiltPage(const std::string& markup, SelectorWork& work) {
    static auto* container = new MatchingDocument("", context(), nullptr);  // lives on
    document = std::make_shared<litehtml::document>(container, &context());
    std::vector<litehtml::element::ptr> open = {work.makeElement("html", document)};
    elements = open;
    for (size_t at = 0; at < markup.size(); ++at) {
      if (markup[at] != '<') {
        open.back()->appendChild(std::make_shared<litehtml::el_text>("x", document));
        ++nodes;
        continue;
      }
      const size_t end = markup.find('>', at);
      const std::string name = markup.substr(at + 1, end - at - 1);
      at = end;
      if (name == "/") {
        open.pop_back();
        continue;
      }
      const size_t dot = name.find('.');
      auto made = work.makeElement(name.substr(0, dot).c_str(), document);
      made->set_tagName(name.substr(0, dot).c_str());
      if (dot != std::string::npos) made->set_attr("class", name.substr(dot + 1).c_str());
      open.back()->appendChild(made);
      open.push_back(made);
      elements.push_back(made);
    }
    nodes += elements.size();
  }
  ~BuiltPage() { elements.front()->clearRecursive(); }
  BuiltPage(const BuiltPage&) = delete;
  BuiltPage& operator=(const BuiltPage&) = delete;

  litehtml::document::ptr document;
  std::vector<litehtml::element::ptr> elements;  // in document order
  size_t nodes = 0;
};

// One pass asking every rule of `sheet` at every element of `markup`, as
// litehtml asks while it builds a page: its checks, and their linear bound
// in checks for one node (the rules' sizes and one) and for the page.
struct Pass {
  size_t checks = 0;
  size_t perNode = 0;
  size_t bound = 0;
};

Pass passOver(const std::string& sheet, const std::string& markup) {
  SelectorWork work;
  BuiltPage page(markup, work);
  litehtml::css rules;
  rules.parse_stylesheet(sheet.c_str(), nullptr, page.document, nullptr);
  size_t units = 1;
  for (const auto& rule : rules.selectors()) units += SelectorWork::sizeOf(*rule);
  work.beginPass();
  for (const auto& element : page.elements) {
    for (const auto& rule : rules.selectors()) {
      if (element->select(*rule, false) & litehtml::select_match_pseudo_class)
        element->select(*rule, true);
    }
  }
  return {work.passChecks(), kChecksPerNode * units, kChecksPerNode * units * page.nodes};
}

// A sheet of descendant, child and sibling steps before a sibling step,
// and a page shape of `n` repeated pieces.
struct GrowthCase {
  std::string name;
  std::string sheet;
  std::string (*page)(int n);
};

void PrintTo(const GrowthCase& growth, std::ostream* out) {
  *out << growth.name;
}

std::vector<GrowthCase> growthCases() {
  // Forty places every element holds, each a check at every element asked.
  const std::string places = repeated(":nth-child(1n)", 40);
  const std::pair<const char*, std::string> sheets[] = {
      {"DescendantThenSibling", "x * ~ *"},
      {"ChildThenSibling", "* > * ~ *"},
      {"MissingChildThenSibling", "x > * ~ *"},
      {"AdjacentThenSibling", "x + * ~ *"},
      {"SiblingThenSibling", "x ~ * ~ *"},
      {"Sibling", "x ~ *"},
      {"DescendantThenAdjacent", "x * + *"},
      {"DescendantThenChild", "x * > *"},
      {"DescendantsThenSibling", "* * ~ *"},
      {"ItemsThenSibling", "li li ~ li"},
      {"ClassAboveItems", ".a li"},
      {"ClassAboveThenSibling", ".a * ~ *"},
      {"StepsThenSiblings", "x * > * + * ~ *, * > * ~ *"},
      {"PlacesThenDescendant", "*" + places + " *"},
      {"SiblingThenPlaces", "* ~ *" + places},
      {"SiblingThenPlacesInANot", "* ~ *:not(x" + places + ")"},
  };
  static const std::pair<const char*, std::string (*)(int)> kPages[] = {
      {"ItemsInAnItem", [](int n) { return "<li>" + repeated("<li></>", n) + "</>"; }},
      {"ItemsAndTextInAnItem",
       [](int n) { return "<li.a>" + repeated("<li>x</>x<span></>", n) + "</>"; }},
      {"ItemsInADiv", [](int n) { return "<div.a>" + repeated("<li><li></></>", n) + "</>"; }},
      {"ItemsInItemsInAnItem",
       [](int n) { return "<li.a>" + repeated("<li><li></><li></></>", n) + "</>"; }},
      {"NestedItems",
       [](int n) { return "<li.a>" + repeated("<li>", n) + "x" + repeated("</>", n + 1); }},
      {"NestedLists",
       [](int n) { return "<div.a>" + repeated("<ul><li>", n) + repeated("</></>", n) + "</>"; }},
      {"NestedItemsWithSiblings",
       [](int n) { return "<li.a>" + repeated("<li><li></><em></>", n) + repeated("</>", n + 1); }},
  };
  std::vector<GrowthCase> cases;
  for (const auto& [sheetName, rule] : sheets)
    for (const auto& [pageName, page] : kPages)
      cases.push_back(
          {std::string(sheetName) + "_" + pageName, std::string(rule) + " { color: red }", page});
  return cases;
}

class SelectorWorkGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

// The same shape with twice the pieces, so twice the nodes, costs at most
// twice the checks (and a node's worth more: the first child of a family,
// with no sibling before it, costs less than the rest), and both stay
// within the linear bound.
TEST_P(SelectorWorkGrowthTest, TwiceTheNodesCostAtMostTwiceTheChecks) {
  const GrowthCase& growth = GetParam();
  constexpr int kPieces = 60;
  const Pass pass = passOver(growth.sheet, growth.page(kPieces));
  const Pass doubled = passOver(growth.sheet, growth.page(2 * kPieces));
  EXPECT_LE(doubled.checks, 2 * pass.checks + pass.perNode)
      << pass.checks << " checks at " << kPieces << " pieces";
  EXPECT_LE(pass.checks, pass.bound);
  EXPECT_LE(doubled.checks, doubled.bound);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SelectorWorkGrowthTest, ::testing::ValuesIn(growthCases()),
                         [](const auto& info) { return info.param.name; });

// A rule that needs a class, an id or a place no element has costs about
// one check at each element, whatever its steps; the same rules over a page
// that has them are matched step by step.
TEST(SelectorWorkTest, RulesNeedingWhatThePageLacksCostACheckPerElement) {
  std::string sheet;
  const int rules = 3000;
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(100 + i);
    const std::string shapes[] = {"*:nth-child(" + n + ")", ".c" + n + " *", ".c" + n + " ~ *",
                                  "#i" + n + " > * + *"};
    sheet += shapes[i % 4] + " { color: red }\n";
  }
  const std::string piece = "<div class=\"c101 c102 c103\" id=\"i103\"><p>a</p><p>b</p></div>";
  size_t checks[2] = {0, 0};
  size_t elements = 0;
  for (const bool has : {false, true}) {
    const std::string body =
        has ? repeated(piece, 60) : repeated("<div><p>a</p><p>b</p></div>", 60);
    SelectorWork work;
    MatchingDocument document(pageWith(sheet, body), context(), &work);
    checks[has] = work.passChecks();
    elements = document.elements().size();
    EXPECT_EQ(work.dropped(), 0u);
  }
  ASSERT_GT(elements, 180u);
  // The master sheet's rules are matched as ever; the page's cost a check
  // per element (litehtml asks each once), and one reading per step.
  const size_t pageRules = static_cast<size_t>(rules) * elements;
  EXPECT_LE(checks[false], pageRules + 20 * elements * 50);
  EXPECT_GT(checks[true], checks[false]);
}

// Every answer a walk asks counts a check, whether it was kept or not: a
// walk up a hundred ancestors costs as many checks the second time, when
// every answer on its way is kept, as the first. Were kept answers free, a
// walk repeated at every element would cost nothing the bound could see.
TEST(SelectorWorkTest, EveryAnswerAWalkAsksCountsAKeptOneToo) {
  const std::string body =
      "<section>" + repeated("<div>", 100) + "<p></p>" + repeated("</div>", 100) + "</section>";
  SelectorWork work;
  MatchingDocument document(pageWith("", body), context(), &work);
  litehtml::element::ptr deepest;
  for (const auto& element : document.elements())
    if (std::string(element->get_tagName()) == "p") deepest = element;
  ASSERT_NE(deepest, nullptr);
  const auto section = parsed("section");
  work.beginPass();
  size_t before = work.passChecks();
  const auto found = work.findAncestor(*deepest, *section, false, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->get_tagName(), "section");
  const size_t first = work.passChecks() - before;
  before = work.passChecks();
  EXPECT_EQ(work.findAncestor(*deepest, *section, false, nullptr), found);
  const size_t again = work.passChecks() - before;
  EXPECT_GE(first, 100u);
  EXPECT_GE(again, 100u) << "the answers kept the first time cost no check";
}

// Answers to a rule's left steps are kept a byte per element and step, up
// to the work's bound: past it the rule is dropped, never matched wrong.
TEST(SelectorWorkTest, ARulePastTheKeptAnswersBoundIsDropped) {
  const std::string body = "<div>" + repeated("<p></p>", 500) + "</div>";
  const std::string sheet = "div p + p ~ p { color: red }";
  SelectorWork work;
  work.maxMemoBytes = 600;
  MatchingDocument document(pageWith(sheet, body), context(), &work);
  EXPECT_EQ(work.dropped(), 1u);

  SelectorWork roomy;
  MatchingDocument again(pageWith(sheet, body), context(), &roomy);
  EXPECT_EQ(roomy.dropped(), 0u);
  const auto rule = parsed("div p + p ~ p");
  const auto elements = again.elements();
  roomy.beginPass();
  size_t matched = 0;
  for (const auto& element : elements) matched += element->select(*rule, true) != 0;
  EXPECT_EQ(matched, 498u);
}

// Rules whose left steps read alike keep one set of answers for them: a
// thousand such rules fit where two of their own would not, and answer as
// litehtml does.
TEST(SelectorWorkTest, RulesWithLeftStepsAlikeShareTheirKeptAnswers) {
  std::string body = "<div>";
  for (int i = 0; i < 500; ++i) body += "<p class=\"c" + std::to_string(i % 50) + "\"></p>";
  body += "</div>";
  std::string sheet;
  for (int i = 0; i < 1000; ++i)
    sheet += std::string(i % 2 ? "div p + p ~ p.c" : "div p ~ p + p.c") + std::to_string(i % 50) +
             " { color: red }\n";
  SelectorWork work;
  work.maxMemoBytes = 16 << 10;
  MatchingDocument ours(pageWith(sheet, body), context(), &work);
  EXPECT_EQ(work.dropped(), 0u);
  MatchingDocument theirs(pageWith(sheet, body), context(), nullptr);
  const auto ourElements = ours.elements();
  const auto theirElements = theirs.elements();
  ASSERT_EQ(ourElements.size(), theirElements.size());
  const auto red = [](const litehtml::element::ptr& element) {
    return element->get_color(_t("color"), false, litehtml::web_color()).red;
  };
  size_t colored = 0;
  for (size_t i = 0; i < ourElements.size(); ++i) {
    EXPECT_EQ(red(ourElements[i]), red(theirElements[i])) << i;
    colored += red(ourElements[i]) == 255;
  }
  EXPECT_EQ(colored, 498u);
}

}  // namespace
}  // namespace platform::ui
