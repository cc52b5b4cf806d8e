#include "platform/ui/web/style_matching.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_before_after.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_script.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/text_pieces.h"
#include "platform/ui/web/laid_out_element.h"
#include "platform/ui/web/page_lengths.h"
#include "platform/ui/web/tag_bounds.h"

namespace platform::ui {

namespace {

using litehtml::css_element_selector;
using litehtml::css_selector;
using litehtml::element;

// How often matching asks whether its page is still wanted, in checks.
constexpr size_t kAbandonedEvery = 4096;

// A kept byte per element and step: its own answer (litehtml's flags) once
// known, and the answer of the nearest ancestor or first earlier sibling
// that fits the step (whichever the step to its right asks) once known.
constexpr uint8_t kFlags = litehtml::select_match | litehtml::select_match_pseudo_class |
                           litehtml::select_match_with_before | litehtml::select_match_with_after;
constexpr uint8_t kKnown = 0x04;
constexpr uint8_t kOtherPseudo = 0x08;
constexpr uint8_t kOtherKnown = 0x40;
constexpr uint8_t kOtherFound = 0x80;
static_assert((kFlags & (kKnown | kOtherPseudo | kOtherKnown | kOtherFound)) == 0);

// litehtml's answer for a found ancestor or sibling, from a kept byte.
int otherAnswer(uint8_t kept) {
  if (!(kept & kOtherFound)) return litehtml::select_no_match;
  return litehtml::select_match | ((kept & kOtherPseudo) ? litehtml::select_match_pseudo_class : 0);
}
uint8_t otherByte(int answer) {
  if (answer == litehtml::select_no_match) return kOtherKnown;
  return kOtherKnown | kOtherFound |
         ((answer & litehtml::select_match_pseudo_class) ? kOtherPseudo : 0);
}

// Whether place `index` (1-based) is the (num·n + off)th, as litehtml
// reads it (a negative num counts places from off upwards too).
bool nthPlace(uint32_t index, int num, int off) {
  const int64_t from = int64_t{index} - off;
  if (num != 0) return from >= 0 && from % num == 0;
  return from == 0;
}

// litehtml's reading of an+b, which it keeps to its own elements.
struct NthParameters : litehtml::html_tag {
  using litehtml::html_tag::parse_nth_child_params;
};

// An element of litehtml's class `Base` whose rule matching goes through
// the page's SelectorWork.
template <class Base>
class Bounded final : public Base {
 public:
  Bounded(const std::shared_ptr<litehtml::document>& doc, SelectorWork& work)
      : Base(doc), work_(work) {}

  int select(const css_selector& selector, bool applyPseudo) override {
    return work_.select(*this, selector, applyPseudo);
  }
  int select(const css_element_selector& selector, bool applyPseudo) override {
    if (!applyPseudo || !hasPseudoClass(selector)) return Base::select(selector, applyPseudo);
    // litehtml asks the parent where the element stands, walking its
    // children: the places are looked up here, the rest is litehtml's.
    const element::ptr parent = this->parent();
    if (!parent) return Base::select(selector, applyPseudo);  // nothing to walk
    SelectorWork::Nested nested(work_);
    if (nested.inner()) {
      // A :not's own selector, read for the one question.
      css_element_selector rest;
      if (!work_.positionalHold(*this, *parent, selector, rest)) return litehtml::select_no_match;
      return Base::select(rest, applyPseudo);
    }
    const css_element_selector* rest = work_.placesHold(*this, *parent, selector);
    if (!rest) return litehtml::select_no_match;
    return Base::select(*rest, applyPseudo);
  }
  element::ptr find_ancestor(const css_selector& selector, bool applyPseudo,
                             bool* isPseudo) override {
    return work_.findAncestor(*this, selector, applyPseudo, isPseudo);
  }
  element::ptr find_adjacent_sibling(const element::ptr& el, const css_selector& selector,
                                     bool applyPseudo, bool* isPseudo) override {
    return work_.findAdjacentSibling(*this, el, selector, applyPseudo, isPseudo);
  }
  element::ptr find_sibling(const element::ptr& el, const css_selector& selector, bool applyPseudo,
                            bool* isPseudo) override {
    return work_.findSibling(*this, el, selector, applyPseudo, isPseudo);
  }
  bool is_nth_child(const element::ptr& el, int num, int off, bool ofType) const override {
    return work_.isNthChild(*this, el.get(), num, off, ofType, false);
  }
  bool is_nth_last_child(const element::ptr& el, int num, int off, bool ofType) const override {
    return work_.isNthChild(*this, el.get(), num, off, ofType, true);
  }
  bool is_only_child(const element::ptr& el, bool ofType) const override {
    return work_.isOnlyChild(*this, el.get(), ofType);
  }
  void parse_attributes() override {
    // The root's attributes are read between the style sheets' passes
    // (classes and ids among them): what was kept of the pass before goes.
    if (!this->have_parent()) {
      work_.treeChanged();
      if (dropIfAbandoned()) return;
    }
    Base::parse_attributes();
  }
  // litehtml walks the whole tree from the root again and again once it is
  // read (sheets, attributes, styles, boxes): a page no longer wanted is cut
  // to its root at the first of them, so that every later walk is short.
  void apply_stylesheet(const litehtml::css& sheet) override {
    if (dropIfAbandoned()) return;
    Base::apply_stylesheet(sheet);
  }
  // A page's font size and lengths stay within what litehtml, Pango and
  // Cairo handle (page_lengths.h), a font size in em of a parent's that
  // was brought within them too. The element's own style is read first,
  // then its children's: a ::before or ::after has its font size brought
  // within its range before it resolves its lengths, and its lengths
  // after.
  void parse_styles(bool isReparse) override {
    if (dropIfAbandoned()) return;
    if constexpr (!kTag) {
      Base::parse_styles(isReparse);
    } else {
      Base::parse_styles(true);
      TagBounds::boundLengths(*this);
      if (isReparse) return;
      for (const element::ptr& child : this->m_children) {
        auto* pseudo = dynamic_cast<litehtml::el_before_after_base*>(child.get());
        if (pseudo) TagBounds::boundFont(*pseudo, get_font_size());
        child->parse_styles();
        if (pseudo) TagBounds::boundLengths(*pseudo);
      }
    }
  }
  void init_font() override {
    Base::init_font();
    if constexpr (kTag) this->m_font_size = pageFontSize(this->m_font_size);
  }
  int get_font_size() const override { return pageFontSize(Base::get_font_size()); }
  int render(int x, int y, int maxWidth, bool secondPass) override {
    // A percent width is taken of the ancestors' own (their percents
    // multiplied), whatever width they were given: the box is brought back
    // within its range once laid out.
    const int width = Base::render(x, y, std::clamp(maxWidth, 0, kMaxPageLength), secondPass);
    this->m_pos.width = std::clamp(this->m_pos.width, 0, kMaxPageBoxWidth);
    return std::clamp(width, 0, kMaxPageBoxWidth);
  }

 private:
  bool dropIfAbandoned() {
    if (this->have_parent() || !work_.pageAbandoned()) return false;
    if (this->get_children_count() > 0) this->clearRecursive();
    return true;
  }
  static constexpr bool kTag = std::is_base_of_v<litehtml::html_tag, Base>;
  static bool hasPseudoClass(const css_element_selector& selector) {
    return std::any_of(selector.m_attrs.begin(), selector.m_attrs.end(), [](const auto& attr) {
      return attr.condition == litehtml::select_pseudo_class;
    });
  }

  SelectorWork& work_;
};

// A list item, numbered as litehtml numbers its own: an item of an ordered
// style, when first laid out, takes its parent's "start" (1 when none) and
// one more for every "li" before it among the parent's children. The first
// item numbered counts for all its parent's items in one walk.
class ListItem : public litehtml::html_tag {
 public:
  explicit ListItem(const std::shared_ptr<litehtml::document>& doc) : html_tag(doc) {}

  int render(int x, int y, int maxWidth, bool secondPass) override {
    if (m_list_style_type >= litehtml::list_style_type_armenian && !numbered_) {
      numbered_ = true;
      if (const element::ptr parent = this->parent()) {
        if (itemsBefore_ < 0) countItems(*parent);
        const char* start = parent->get_attr("start");
        const long first = start ? std::strtol(start, nullptr, 10) : 1;
        const int64_t number =
            std::clamp<long>(first, INT_MIN, INT_MAX) + int64_t{std::max(itemsBefore_, 0)};
        set_attr("list_index", std::to_string(number).c_str());
      }
    }
    return html_tag::render(x, y, maxWidth, secondPass);
  }

 private:
  static void countItems(element& parent) {
    int items = 0;
    for (size_t i = 0; i < parent.get_children_count(); ++i) {
      const element::ptr child = parent.get_child(static_cast<int>(i));
      if (!child) continue;
      if (auto* item = dynamic_cast<ListItem*>(child.get())) item->itemsBefore_ = items;
      const char* tag = child->get_tagName();
      if (tag && std::strcmp(tag, "li") == 0) ++items;
    }
  }

  bool numbered_ = false;
  int itemsBefore_ = -1;  // the "li" children of its parent before it, once counted
};

template <class Base>
element::ptr make(const std::shared_ptr<litehtml::document>& doc, SelectorWork& work) {
  return std::make_shared<Bounded<LaidOut<Base>>>(doc, work);  // its layout counted too
}

}  // namespace

// The classes litehtml makes for these tags (a list item's as it numbers
// it); every other tag is a plain html_tag.
element::ptr SelectorWork::makeElement(const char* tag,
                                       const std::shared_ptr<litehtml::document>& doc) {
  if (!tag) return nullptr;
  const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
  if (is("li")) return make<ListItem>(doc, *this);
  if (is("br")) return make<litehtml::el_break>(doc, *this);
  if (is("p")) return make<litehtml::el_para>(doc, *this);
  if (is("img")) return make<litehtml::el_image>(doc, *this);
  if (is("table")) return make<litehtml::el_table>(doc, *this);
  if (is("td") || is("th")) return make<litehtml::el_td>(doc, *this);
  if (is("link")) return make<litehtml::el_link>(doc, *this);
  if (is("title")) return make<litehtml::el_title>(doc, *this);
  if (is("a")) return make<litehtml::el_anchor>(doc, *this);
  if (is("tr")) return make<litehtml::el_tr>(doc, *this);
  if (is("style")) return make<litehtml::el_style>(doc, *this);
  if (is("base")) return make<litehtml::el_base>(doc, *this);
  if (is("body")) return make<litehtml::el_body>(doc, *this);
  if (is("div")) return make<litehtml::el_div>(doc, *this);
  if (is("script")) return make<litehtml::el_script>(doc, *this);
  if (is("font")) return make<litehtml::el_font>(doc, *this);
  return make<litehtml::html_tag>(doc, *this);
}

void SelectorWork::beginPass() {
  addToTally();
  passChecks_ = 0;
  tallied_ = 0;
  over_ = false;
  abandoned_ = false;
  treeChanged();
}

void SelectorWork::endPass() {
  addToTally();
  treeChanged();
}

void SelectorWork::addToTally() {
  if (tally) tally->fetch_add(passChecks_ - tallied_, std::memory_order_relaxed);
  tallied_ = passChecks_;
}

void SelectorWork::treeChanged() {
  page_ = {};
  possible_ = {};
  nodes_ = {};
  ids_ = {};
  memos_ = {};
  memoOf_ = {};
  chains_ = {};
  firstSiblings_ = {};
  memoBytes_ = 0;
  memoFull_ = false;
}

bool SelectorWork::pageAbandoned() {
  if (!abandoned_ && abandoned && abandoned()) abandoned_ = true;
  return abandoned_;
}

bool SelectorWork::check() {
  if (abandoned_) return false;
  if (passChecks_ % kAbandonedEvery == 0) {
    addToTally();
    if (abandoned && abandoned()) {
      abandoned_ = true;
      return false;
    }
  }
  if (++passChecks_ > maxChecksPerPass) over_ = true;
  return !over_;
}

uint32_t SelectorWork::newNode(const element* el) {
  const auto id = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(Node{const_cast<element*>(el)});
  ids_.emplace(el, id);
  return id;
}

uint32_t SelectorWork::idOf(const element* el) {
  if (const auto it = ids_.find(el); it != ids_.end()) return it->second;
  const element::ptr parent = el->parent();
  if (!parent) return newNode(el);
  const uint32_t parentId = idOf(parent.get());
  number(parentId);
  if (const auto it = ids_.find(el); it != ids_.end()) return it->second;
  // Text, which litehtml does not count among the children.
  const uint32_t id = newNode(el);
  nodes_[id].parent = parentId;
  return id;
}

void SelectorWork::number(uint32_t parentId) {
  element* parent = nodes_[parentId].element;
  const size_t count = parent->get_children_count();
  if (nodes_[parentId].childCount == count) return;
  if (nodes_[parentId].childCount != kNone) {
    // Children came or went since they were numbered (litehtml adds and
    // removes ::before and ::after): the answers made from their places go.
    for (auto& [key, kept] : memos_) kept = {};
    firstSiblings_ = {};
    memoBytes_ = memos_.size() * kMemoEntryBytes;
  }
  nodes_[parentId].childCount = static_cast<uint32_t>(count);
  std::vector<uint32_t> children;
  std::unordered_map<std::string_view, uint32_t> ofType;
  uint32_t previous = kNone;
  for (size_t i = 0; i < count; ++i) {
    check();
    const element::ptr child = parent->get_child(static_cast<int>(i));
    if (!child || child->get_display() == litehtml::display_inline_text) continue;
    auto [it, fresh] = ids_.try_emplace(child.get(), static_cast<uint32_t>(nodes_.size()));
    if (fresh) nodes_.push_back(Node{child.get()});
    Node& node = nodes_[it->second];
    node.parent = parentId;
    node.previous = previous;
    node.index = static_cast<uint32_t>(children.size() + 1);
    const char* tag = child->get_tagName();
    node.ofType = ++ofType[tag ? tag : ""];
    previous = it->second;
    children.push_back(it->second);
  }
  const auto total = static_cast<uint32_t>(children.size());
  for (const uint32_t id : children) {
    Node& node = nodes_[id];
    const char* tag = node.element->get_tagName();
    const uint32_t ofThisType = ofType[tag ? tag : ""];
    node.fromEnd = total - node.index + 1;
    node.ofTypeFromEnd = ofThisType - node.ofType + 1;
    node.siblings = total;
    node.siblingsOfType = ofThisType;
  }
}

uint32_t SelectorWork::placed(const element* el) {
  const uint32_t id = idOf(el);
  if (nodes_[id].parent != kNone) number(nodes_[id].parent);
  return id;
}

uint8_t* SelectorWork::memo(const css_selector& step, bool applyPseudo, uint32_t id) {
  auto [of, fresh] = memoOf_.try_emplace(&step, nullptr);
  if (fresh) {
    // A step not read with its rule (litehtml's own elements ask for it):
    // its answers are its own.
    std::string key(1, '\0');
    const auto* address = reinterpret_cast<const char*>(&step);
    key.append(reinterpret_cast<const char*>(&address), sizeof address);
    of->second = &memoFor(std::move(key));
  }
  if (!of->second) return nullptr;
  std::vector<uint8_t>& answers = of->second->answers[applyPseudo ? 1 : 0];
  if (id >= answers.size()) {
    // Grown as the elements are met, no further than they reach.
    const size_t size = std::max<size_t>(
        id + 1, std::min<size_t>(std::max<size_t>(64, answers.size() * 2), nodes_.capacity()));
    if (memoBytes_ + (size - answers.size()) > maxMemoBytes) {
      memoFull_ = true;
      return nullptr;
    }
    memoBytes_ += size - answers.size();
    answers.resize(size, 0);
  }
  return &answers[id];
}

int SelectorWork::kept(uint32_t id, const css_selector& step, bool applyPseudo) {
  // Every lookup counts, the answer kept or not: a walk that asks again and
  // again what is kept costs what it walks.
  if (!check()) return litehtml::select_no_match;
  if (const uint8_t* byte = memo(step, applyPseudo, id)) {
    if (*byte & kKnown) return *byte & kFlags;
  } else {
    return litehtml::select_no_match;
  }
  const int answer = matchAt(id, step, applyPseudo);
  // The page's bound may have cut the answer short: it is not kept.
  if (over_ || abandoned_) return answer;
  if (uint8_t* byte = memo(step, applyPseudo, id))
    *byte = static_cast<uint8_t>((*byte & ~kFlags) | kKnown | (answer & kFlags));
  return answer;
}

int SelectorWork::alongChain(uint32_t id, const css_selector& step, bool applyPseudo,
                             bool siblings) {
  const auto next = [this, siblings](uint32_t at) {
    return siblings ? nodes_[at].previous : nodes_[at].parent;
  };
  // Along the chain to the first element whose answer is known, then back,
  // each element's answer made from the next one's: the nearest ancestor
  // that fits is the parent when it fits, or else the parent's nearest; the
  // first earlier sibling that fits is the previous one's first, or else
  // the previous one when it fits.
  std::vector<uint32_t> path;
  int answer = litehtml::select_no_match;
  for (uint32_t at = id;;) {
    const uint8_t* byte = memo(step, applyPseudo, at);
    if (!byte) return litehtml::select_no_match;
    if (*byte & kOtherKnown) {
      answer = otherAnswer(*byte);
      break;
    }
    if (next(at) == kNone) {
      if (uint8_t* own = memo(step, applyPseudo, at)) *own |= otherByte(answer);
      break;
    }
    path.push_back(at);
    at = next(at);
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!siblings || answer == litehtml::select_no_match) {
      const int linked = kept(next(*it), step, applyPseudo);
      if (linked != litehtml::select_no_match) answer = linked;
    }
    if (over_ || abandoned_) return answer;
    if (uint8_t* byte = memo(step, applyPseudo, *it)) *byte |= otherByte(answer);
  }
  return answer;
}

// litehtml's html_tag::select for a whole rule, its steps to the left
// answered from what is kept.
int SelectorWork::matchAt(uint32_t id, const css_selector& selector, bool applyPseudo, int own) {
  if (!check()) return litehtml::select_no_match;
  int result = own == kNotYet ? nodes_[id].element->select(selector.m_right, applyPseudo) : own;
  if (result == litehtml::select_no_match || !selector.m_left) return result;
  const uint32_t parent = nodes_[id].parent;
  if (parent == kNone) return litehtml::select_no_match;
  const css_selector& left = *selector.m_left;
  int found = litehtml::select_no_match;
  switch (selector.m_combinator) {
    case litehtml::combinator_descendant:
      found = alongChain(id, left, applyPseudo, false);
      break;
    case litehtml::combinator_child:
      found = kept(parent, left, applyPseudo);
      if (found == litehtml::select_no_match) return found;
      if (result != litehtml::select_match_pseudo_class) result |= found;
      return result;
    case litehtml::combinator_adjacent_sibling:
      if (nodes_[id].previous != kNone) found = kept(nodes_[id].previous, left, applyPseudo);
      break;
    case litehtml::combinator_general_sibling:
      found = alongChain(id, left, applyPseudo, true);
      break;
    default:
      return litehtml::select_no_match;
  }
  if (found == litehtml::select_no_match) return found;
  if (found & litehtml::select_match_pseudo_class) result |= litehtml::select_match_pseudo_class;
  return result;
}

namespace {

// ASCII lower case, as litehtml compares classes and ids.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

void SelectorWork::gatherPage(const element& el) {
  page_.gathered = true;
  const element* root = &el;
  for (element::ptr up = el.parent(); up; up = up->parent()) root = up.get();
  std::vector<const element*> open{root};
  while (!open.empty()) {
    const element* at = open.back();
    open.pop_back();
    check();
    if (const char* id = at->get_attr("id")) page_.ids.insert(asciiLower(id));
    if (const char* classes = at->get_attr("class")) {
      const std::string_view all(classes);
      for (size_t begin = 0; begin < all.size();) {
        while (begin < all.size() && isSpace(all[begin])) ++begin;
        size_t end = begin;
        while (end < all.size() && !isSpace(all[end])) ++end;
        if (end > begin) page_.classes.insert(asciiLower(all.substr(begin, end - begin)));
        begin = end;
      }
    }
    const size_t count = at->get_children_count();
    page_.largestFamily = std::max(page_.largestFamily, count);
    for (size_t i = 0; i < count; ++i)
      if (const element::ptr child = at->get_child(static_cast<int>(i)))
        open.push_back(child.get());
  }
}

bool SelectorWork::stepPossible(const css_element_selector& step) {
  for (const auto& attr : step.m_attrs) {
    if (attr.condition == litehtml::select_equal && attr.attribute == "class") {
      for (const auto& name : attr.class_val)
        if (!page_.classes.count(asciiLower(name))) return false;
    } else if (attr.condition == litehtml::select_equal && attr.attribute == "id") {
      if (!page_.ids.count(asciiLower(attr.val))) return false;
    }
  }
  // An exact place past every family (a ::before and an ::after may yet
  // join one) holds nowhere, now or when the pseudo-classes are asked
  // again (places do not change with them): the rule is not kept among an
  // element's candidates either.
  Compound compound;
  readPlaces(step, compound);
  for (const Place& place : compound.places) {
    if (place.never || (!place.only && place.num == 0 && place.off > 0 &&
                        static_cast<size_t>(place.off) > page_.largestFamily + 2))
      return false;
  }
  return true;
}

SelectorWork::Memo& SelectorWork::memoFor(std::string key) {
  auto [it, fresh] = memos_.try_emplace(std::move(key));
  if (fresh) memoBytes_ += kMemoEntryBytes;
  return it->second;
}

namespace {

void appendWords(std::string& out, const css_element_selector& step) {
  const auto field = [&out](const std::string& text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
  };
  field(step.m_tag);
  for (const auto& attr : step.m_attrs) {
    out += static_cast<char>('A' + attr.condition);
    field(attr.attribute);
    field(attr.val);
    for (const auto& name : attr.class_val) field(name);
    out += ',';
  }
  out += ';';
}

}  // namespace

void SelectorWork::shareMemos(const css_selector& rule) {
  // Steps left of the last, leftmost first: each is known by its words, the
  // chain to its left and the combinator its right neighbour joins it by
  // (which decides whether its kept "nearest" answer is of ancestors or of
  // siblings). Rules that share such a step share its answers.
  std::vector<const css_selector*> chain;
  for (const css_selector* at = &rule; at->m_left; at = at->m_left.get()) chain.push_back(at);
  uint32_t leftId = kNone;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    check();
    const css_selector& step = *(*it)->m_left;
    std::string words = std::to_string(leftId) + '/' + std::to_string(step.m_combinator) + '/';
    appendWords(words, step.m_right);
    const auto [named, fresh] =
        chains_.try_emplace(std::move(words), static_cast<uint32_t>(chains_.size()));
    leftId = named->second;
    if (memoOf_.count(&step)) continue;
    memoOf_[&step] = &memoFor(std::string(1, '\1') + std::to_string(leftId) + '/' +
                              std::to_string((*it)->m_combinator));
  }
}

bool SelectorWork::possible(const element& el, const css_selector& selector) {
  auto [it, fresh] = possible_.try_emplace(&selector, true);
  if (fresh) {
    if (!page_.gathered) gatherPage(el);
    for (const css_selector* at = &selector; at && it->second; at = at->m_left.get()) {
      check();
      it->second = stepPossible(at->m_right);
    }
    if (it->second) shareMemos(selector);
  }
  return it->second;
}

int SelectorWork::select(element& el, const css_selector& selector, bool applyPseudo) {
  if (!check() && (abandoned_ || selector.m_left)) return litehtml::select_no_match;
  // A rule whose last step names another tag (the commonest answer) ends
  // here, before the element or the page is asked anything.
  const std::string& tag = selector.m_right.m_tag;
  if (!tag.empty() && tag != "*" && std::strcmp(tag.c_str(), el.get_tagName()) != 0)
    return litehtml::select_no_match;
  // A rule of one bare step (a tag, or every element: most of the default
  // sheet) is the element's own to answer: nothing on the page makes it
  // impossible, and the lookup would cost more than the answer.
  if (!selector.m_left && selector.m_right.m_attrs.empty())
    return el.select(selector.m_right, applyPseudo);
  if (!possible(el, selector)) return litehtml::select_no_match;
  // The element's own step first: most rules end there (a rule of one step
  // always does, its places looked up).
  const int own = el.select(selector.m_right, applyPseudo);
  if (own == litehtml::select_no_match || !selector.m_left) return own;
  if (!dropped_.empty() && dropped_.count(&selector)) return litehtml::select_no_match;
  memoFull_ = false;
  const int result = matchAt(placed(&el), selector, applyPseudo, own);
  if (memoFull_) {
    dropped_.insert(&selector);
    return litehtml::select_no_match;
  }
  return result;
}

// The nearest ancestor of `el` that the rule `selector` matches at.
element::ptr SelectorWork::findAncestor(element& el, const css_selector& selector, bool applyPseudo,
                                        bool* isPseudo) {
  if (!check()) return nullptr;
  const uint32_t id = placed(&el);
  if (alongChain(id, selector, applyPseudo, false) == litehtml::select_no_match) return nullptr;
  for (uint32_t at = nodes_[id].parent; at != kNone; at = nodes_[at].parent) {
    const int answer = kept(at, selector, applyPseudo);
    if (answer == litehtml::select_no_match) continue;
    if (isPseudo) *isPseudo = (answer & litehtml::select_match_pseudo_class) != 0;
    return nodes_[at].element->shared_from_this();
  }
  return nullptr;
}

element::ptr SelectorWork::findAdjacentSibling(const element&, const element::ptr& el,
                                               const css_selector& selector, bool applyPseudo,
                                               bool* isPseudo) {
  if (!el || !check()) return nullptr;
  const uint32_t id = placed(el.get());
  const uint32_t previous = nodes_[id].previous;
  if (previous == kNone) return nullptr;
  const int answer = kept(previous, selector, applyPseudo);
  if (answer == litehtml::select_no_match) return nullptr;
  if (isPseudo) *isPseudo = (answer & litehtml::select_match_pseudo_class) != 0;
  return nodes_[previous].element->shared_from_this();
}

// The first of the children before `el` that the rule matches at.
element::ptr SelectorWork::findSibling(const element&, const element::ptr& el,
                                       const css_selector& selector, bool applyPseudo,
                                       bool* isPseudo) {
  if (!el || !check()) return nullptr;
  const uint32_t id = placed(el.get());
  const int answer = alongChain(id, selector, applyPseudo, true);
  if (answer == litehtml::select_no_match || nodes_[id].parent == kNone) return nullptr;
  if (isPseudo) *isPseudo = (answer & litehtml::select_match_pseudo_class) != 0;
  // Found once for all the children after it.
  const auto key = std::make_tuple(nodes_[id].parent, &selector, applyPseudo);
  auto it = firstSiblings_.find(key);
  if (it == firstSiblings_.end()) {
    uint32_t first = id;
    for (uint32_t at = nodes_[id].previous; at != kNone; at = nodes_[at].previous) {
      if (!check()) return nullptr;
      if (kept(at, selector, applyPseudo) != litehtml::select_no_match) first = at;
    }
    it = firstSiblings_.emplace(key, first).first;
  }
  if (it->second == id || nodes_[it->second].index >= nodes_[id].index) return nullptr;
  return nodes_[it->second].element->shared_from_this();
}

bool SelectorWork::isNthChild(const element& parent, const element* el, int num, int off,
                              bool ofType, bool fromEnd) {
  check();
  if (!el || abandoned_) return false;
  const uint32_t id = placed(el);
  const Node& node = nodes_[id];
  if (node.index == 0 || node.parent == kNone || nodes_[node.parent].element != &parent)
    return false;
  const uint32_t index =
      fromEnd ? (ofType ? node.ofTypeFromEnd : node.fromEnd) : (ofType ? node.ofType : node.index);
  return nthPlace(index, num, off);
}

bool SelectorWork::isOnlyChild(const element& parent, const element* el, bool ofType) {
  check();
  if (!el || abandoned_) return false;
  const uint32_t id = placed(el);
  const Node& node = nodes_[id];
  if (node.index != 0 && node.parent != kNone && nodes_[node.parent].element == &parent)
    return (ofType ? node.siblingsOfType : node.siblings) <= 1;
  // Not a child litehtml counts: it counts the others all the same.
  uint32_t count = 0;
  const char* tag = el->get_tagName();
  for (size_t i = 0; i < parent.get_children_count() && count <= 1; ++i) {
    check();
    const element::ptr child = parent.get_child(static_cast<int>(i));
    if (!child || child->get_display() == litehtml::display_inline_text) continue;
    if (!ofType ||
        std::strcmp(tag ? tag : "", child->get_tagName() ? child->get_tagName() : "") == 0)
      ++count;
  }
  return count <= 1;
}

size_t SelectorWork::sizeOf(const css_selector& rule) {
  size_t size = 0;
  for (const css_selector* at = &rule; at; at = at->m_left.get()) size += 1 + placesOf(at->m_right);
  return size;
}

size_t SelectorWork::placesOf(const css_element_selector& step) {
  Compound compound;
  readPlaces(step, compound);
  size_t places = compound.places.size();
  for (const auto& attr : compound.rest.m_attrs) {
    litehtml::tstring parameter;
    if (attr.condition != litehtml::select_pseudo_class ||
        pseudoClass(attr, parameter) != litehtml::pseudo_class_not)
      continue;
    // A :not's step, read as litehtml reads it at every element it asks.
    css_element_selector inner;
    inner.parse(parameter);
    places += placesOf(inner);
  }
  return places;
}

int SelectorWork::pseudoClass(const litehtml::css_attribute_selector& attr,
                              litehtml::tstring& parameter) {
  // Read as litehtml reads it: a name, and what its brackets hold.
  litehtml::tstring name = attr.val;
  const auto begin = attr.val.find_first_of('(');
  if (begin != litehtml::tstring::npos) {
    const auto end = litehtml::find_close_bracket(attr.val, begin);
    if (end != litehtml::tstring::npos) parameter = attr.val.substr(begin + 1, end - begin - 1);
    name = attr.val.substr(0, begin);
    litehtml::trim(name);
  }
  return litehtml::value_index(name, pseudo_class_strings);
}

void SelectorWork::readPlaces(const css_element_selector& selector, Compound& compound) {
  compound.rest.m_tag = selector.m_tag;
  for (const auto& attr : selector.m_attrs) {
    if (attr.condition != litehtml::select_pseudo_class) {
      compound.rest.m_attrs.push_back(attr);
      continue;
    }
    litehtml::tstring parameter;
    const int kind = pseudoClass(attr, parameter);
    Place place;
    switch (kind) {
      case litehtml::pseudo_class_only_child:
      case litehtml::pseudo_class_only_of_type:
        place.only = true;
        place.ofType = kind == litehtml::pseudo_class_only_of_type;
        break;
      case litehtml::pseudo_class_first_child:
      case litehtml::pseudo_class_first_of_type:
      case litehtml::pseudo_class_last_child:
      case litehtml::pseudo_class_last_of_type:
        place.off = 1;
        place.ofType = kind == litehtml::pseudo_class_first_of_type ||
                       kind == litehtml::pseudo_class_last_of_type;
        place.fromEnd = kind == litehtml::pseudo_class_last_child ||
                        kind == litehtml::pseudo_class_last_of_type;
        break;
      case litehtml::pseudo_class_nth_child:
      case litehtml::pseudo_class_nth_of_type:
      case litehtml::pseudo_class_nth_last_child:
      case litehtml::pseudo_class_nth_last_of_type:
        if (!parameter.empty())
          NthParameters::parse_nth_child_params(parameter, place.num, place.off);
        place.never = parameter.empty() || (!place.num && !place.off);
        place.ofType = kind == litehtml::pseudo_class_nth_of_type ||
                       kind == litehtml::pseudo_class_nth_last_of_type;
        place.fromEnd = kind == litehtml::pseudo_class_nth_last_child ||
                        kind == litehtml::pseudo_class_nth_last_of_type;
        break;
      default:
        // :not, :lang and the dynamic ones: litehtml's own.
        compound.rest.m_attrs.push_back(attr);
        continue;
    }
    compound.places.push_back(place);
  }
}

bool SelectorWork::placesHold(const element& el, const element& parent,
                              const std::vector<Place>& places) {
  for (const Place& place : places) {
    if (place.never) return false;
    const bool holds =
        place.only ? isOnlyChild(parent, &el, place.ofType)
                   : isNthChild(parent, &el, place.num, place.off, place.ofType, place.fromEnd);
    if (!holds) return false;
  }
  return true;
}

const css_element_selector* SelectorWork::placesHold(const element& el, const element& parent,
                                                     const css_element_selector& selector) {
  // Read once per selector of the page's sheets (they live as long as the
  // page; one read again where its words changed under the same address).
  auto [it, fresh] = compounds_.try_emplace(&selector);
  Compound& compound = it->second;
  if (fresh || !sameWords(compound.source, selector)) {
    compound = {};
    compound.source = selector;
    readPlaces(selector, compound);
  }
  return placesHold(el, parent, compound.places) ? &compound.rest : nullptr;
}

bool SelectorWork::positionalHold(const element& el, const element& parent,
                                  const css_element_selector& selector,
                                  css_element_selector& rest) {
  Compound compound;
  readPlaces(selector, compound);
  if (!placesHold(el, parent, compound.places)) return false;
  rest = std::move(compound.rest);
  return true;
}

bool SelectorWork::sameWords(const css_element_selector& a, const css_element_selector& b) {
  if (a.m_tag != b.m_tag || a.m_attrs.size() != b.m_attrs.size()) return false;
  for (size_t i = 0; i < a.m_attrs.size(); ++i) {
    const auto& x = a.m_attrs[i];
    const auto& y = b.m_attrs[i];
    if (x.condition != y.condition || x.val != y.val || x.attribute != y.attribute ||
        x.class_val != y.class_val)
      return false;
  }
  return true;
}

}  // namespace platform::ui
