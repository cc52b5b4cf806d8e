// Style rule matching on small page shapes: the input is a style sheet, a
// zero byte, then the shape of the page, each byte one move (open an
// element of some tag and class, close it, add text, or repeat the element
// just closed up to 128 times). The sheet is brought within the
// page's style bounds, and its rules are asked of every element as litehtml
// asks them while it builds a page (the page's tree is made here, of the
// elements the HTML plug-in makes, without the rest of the build); the
// checks the matching counts must stay within the linear bound.
#include <litehtml/litehtml.h>
// After litehtml.h, which it needs.
#include <litehtml/el_text.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/web/matching_document.h"
#include "platform/ui/web/style_bounds.h"
#include "platform/ui/web/style_matching.h"

namespace {

using litehtml::element;

constexpr size_t kMaxNodes = 160;
constexpr size_t kMaxDepth = 24;
constexpr size_t kMaxRepeat = 128;

litehtml::context& context() {
  static litehtml::context* made = [] {
    auto* c = new litehtml::context;  // lives as long as the process
    c->load_master_stylesheet("html, body, div, p, ul, li, section { display: block }");
    return c;
  }();
  return *made;
}

element::ptr makeElement(const char* tag, const litehtml::document::ptr& doc,
                         platform::ui::SelectorWork& work) {
  element::ptr made = work.makeElement(tag, doc);
  made->set_tagName(tag);
  return made;
}

// The page's tree from its shape, under `root`; its elements in document
// order. `nodes` counts what the tree holds, its pieces of text with its
// elements: a sibling walk steps over both, so the work's bound counts both.
std::vector<element::ptr> build(std::string_view shape, const element::ptr& root,
                                const litehtml::document::ptr& doc,
                                platform::ui::SelectorWork& work, size_t& nodes) {
  static const char* const kTags[] = {"div", "p", "span", "ul", "li", "a", "em", "section"};
  std::vector<element::ptr> open = {root};
  std::vector<element::ptr> all = {root};
  nodes = 1;
  element::ptr last;  // the element closed last
  size_t lastNodes = 0;
  std::vector<size_t> counts;  // the nodes before each open one
  // A copy of `from` under `parent`.
  const auto copy = [&](const auto& self, const element::ptr& from,
                        const element::ptr& parent) -> void {
    ++nodes;
    if (from->get_display() == litehtml::display_inline_text) {
      parent->appendChild(std::make_shared<litehtml::el_text>("x", doc));
      return;
    }
    auto made = makeElement(from->get_tagName(), doc, work);
    if (const char* cls = from->get_attr("class")) made->set_attr("class", cls);
    parent->appendChild(made);
    all.push_back(made);
    for (size_t i = 0; i < from->get_children_count(); ++i)
      self(self, from->get_child(static_cast<int>(i)), made);
  };
  for (const unsigned char move : shape) {
    switch (move & 3) {
      case 0:
      case 1: {
        if (open.size() >= kMaxDepth || nodes >= kMaxNodes) break;
        auto made = makeElement(kTags[(move >> 2) & 7], doc, work);
        if (move >> 5) made->set_attr("class", ("c" + std::to_string(move >> 5)).c_str());
        open.back()->appendChild(made);
        counts.push_back(nodes);
        all.push_back(made);
        ++nodes;
        open.push_back(made);
        break;
      }
      case 2:
        if (open.size() <= 1) break;
        last = open.back();
        lastNodes = nodes - counts.back();
        open.pop_back();
        counts.pop_back();
        break;
      default: {
        if (!last) {
          if (nodes >= kMaxNodes) break;
          open.back()->appendChild(std::make_shared<litehtml::el_text>("x", doc));
          ++nodes;
          break;
        }
        const size_t times = std::min<size_t>(size_t{1} << (move >> 4), kMaxRepeat);
        for (size_t i = 0; i < times && nodes + lastNodes <= kMaxNodes; ++i)
          copy(copy, last, open.back());
        break;
      }
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view sheetText = input.substr(0, split);
  const std::string_view shape =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  platform::ui::StyleBudget budget;
  const std::string sheet = budget.sheet(sheetText);

  static auto* container = new platform::ui::MatchingDocument("", context(), nullptr);
  const auto doc = std::make_shared<litehtml::document>(container, &context());
  platform::ui::SelectorWork work;
  const element::ptr root = makeElement("html", doc, work);
  size_t nodes = 0;
  const std::vector<element::ptr> elements = build(shape, root, doc, work, nodes);
  litehtml::css rules;
  rules.parse_stylesheet(sheet.c_str(), nullptr, doc, nullptr);

  // Asked as litehtml asks while it builds the page.
  work.beginPass();
  // The rules' sizes, and one for what every node costs whatever the rules.
  size_t units = 1;
  for (const auto& rule : rules.selectors()) units += platform::ui::SelectorWork::sizeOf(*rule);
  for (const auto& el : elements) {
    for (const auto& rule : rules.selectors()) {
      if (el->select(*rule, false) & litehtml::select_match_pseudo_class) el->select(*rule, true);
    }
  }
  // Within the linear bound (see style_matching.h).
  const size_t bound = platform::ui::SelectorWork::kChecksPerNodeAndSize * nodes * units;
  if (work.passChecks() > bound && work.passChecks() < work.maxChecksPerPass) {
    std::fprintf(stderr, "selector_fuzzer: %zu checks for %zu nodes and rules of size %zu\n",
                 work.passChecks(), nodes, units - 1);
    std::abort();
  }
  root->clearRecursive();
  return 0;
}
