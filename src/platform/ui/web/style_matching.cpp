#include "platform/ui/web/style_matching.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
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

#include <cstring>

namespace platform::ui {

namespace {

using litehtml::css_selector;
using litehtml::element;

// How often a match asks whether its page is still wanted, in checks.
constexpr size_t kAbandonedEvery = 4096;

// An element of litehtml's class `Base` whose rule matching goes through
// the page's SelectorWork.
template <class Base>
class Bounded final : public Base {
 public:
  Bounded(const std::shared_ptr<litehtml::document>& doc, SelectorWork& work)
      : Base(doc), work_(work) {}

  using Base::select;
  int select(const css_selector& selector, bool applyPseudo) override {
    return work_.select(*this, selector, applyPseudo);
  }
  element::ptr find_ancestor(const css_selector& selector, bool applyPseudo,
                             bool* isPseudo) override {
    return work_.findAncestor(*this, selector, applyPseudo, isPseudo);
  }
  element::ptr find_adjacent_sibling(const element::ptr& el, const css_selector& selector,
                                     bool applyPseudo, bool* isPseudo) override {
    SelectorWork::Scope scope(work_);
    if (!work_.allowSiblingSearch()) return nullptr;
    return Base::find_adjacent_sibling(el, selector, applyPseudo, isPseudo);
  }
  element::ptr find_sibling(const element::ptr& el, const css_selector& selector, bool applyPseudo,
                            bool* isPseudo) override {
    SelectorWork::Scope scope(work_);
    if (!work_.allowSiblingSearch()) return nullptr;
    return Base::find_sibling(el, selector, applyPseudo, isPseudo);
  }

 private:
  SelectorWork& work_;
};

template <class Base>
element::ptr make(const std::shared_ptr<litehtml::document>& doc, SelectorWork& work) {
  return std::make_shared<Bounded<Base>>(doc, work);
}

// Whether every step of the rule from `selector` leftwards is a descendant
// step.
bool onlyDescendantSteps(const css_selector& selector) {
  for (const css_selector* step = &selector; step->m_left; step = step->m_left.get())
    if (step->m_combinator != litehtml::combinator_descendant) return false;
  return true;
}

}  // namespace

// The classes litehtml makes for these tags; every other tag is a plain
// html_tag, but for "li", whose class it keeps to itself.
element::ptr SelectorWork::makeElement(const char* tag,
                                       const std::shared_ptr<litehtml::document>& doc) {
  if (!tag) return nullptr;
  const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
  if (is("li")) return nullptr;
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

bool SelectorWork::check() {
  if (over_) return false;
  if (passChecks_ % kAbandonedEvery == 0 && abandoned && abandoned()) {
    over_ = true;
    return false;
  }
  if (++passChecks_ > maxChecksPerPass) {
    over_ = true;
    return false;
  }
  if (++matchChecks_ > maxChecksPerMatch) {
    matchOver_ = true;
    return false;
  }
  return !matchOver_;
}

bool SelectorWork::allowSiblingSearch() {
  return check();
}

int SelectorWork::finish(const Scope& scope, const css_selector& selector, int result) {
  if (!scope.outermost() || !matchOver_) return result;
  dropped_.insert(&selector);
  return litehtml::select_no_match;
}

// litehtml's matching of a rule at an element, its steps to the left asked
// of the elements made here.
int SelectorWork::select(element& el, const css_selector& selector, bool applyPseudo) {
  // A rule of one step costs one check of the element; asked as a step of
  // a longer one (an ancestor or sibling tried), it counts.
  if (!selector.m_left) {
    if (depth_ > 0 && !check()) return litehtml::select_no_match;
    return el.select(selector.m_right, applyPseudo);
  }
  Scope scope(*this);
  if (scope.outermost() && dropped_.count(&selector)) return litehtml::select_no_match;
  if (!check()) return finish(scope, selector, litehtml::select_no_match);
  int result = el.select(selector.m_right, applyPseudo);
  if (result == litehtml::select_no_match) return result;
  const element::ptr parent = el.parent();
  if (!parent) return litehtml::select_no_match;
  bool isPseudo = false;
  switch (selector.m_combinator) {
    case litehtml::combinator_descendant:
      if (!el.find_ancestor(*selector.m_left, applyPseudo, &isPseudo))
        return finish(scope, selector, litehtml::select_no_match);
      break;
    case litehtml::combinator_child: {
      const int left = parent->select(*selector.m_left, applyPseudo);
      if (left == litehtml::select_no_match)
        return finish(scope, selector, litehtml::select_no_match);
      if (result != litehtml::select_match_pseudo_class) result |= left;
      break;
    }
    case litehtml::combinator_adjacent_sibling:
      if (!parent->find_adjacent_sibling(el.shared_from_this(), *selector.m_left, applyPseudo,
                                         &isPseudo))
        return finish(scope, selector, litehtml::select_no_match);
      break;
    case litehtml::combinator_general_sibling:
      if (!parent->find_sibling(el.shared_from_this(), *selector.m_left, applyPseudo, &isPseudo))
        return finish(scope, selector, litehtml::select_no_match);
      break;
    default:
      return litehtml::select_no_match;
  }
  if (isPseudo) result |= litehtml::select_match_pseudo_class;
  return finish(scope, selector, result);
}

// The nearest ancestor that the rule `selector` matches at.
element::ptr SelectorWork::findAncestor(element& el, const css_selector& selector, bool applyPseudo,
                                        bool* isPseudo) {
  Scope scope(*this);
  if (scope.outermost() && dropped_.count(&selector)) return nullptr;
  if (onlyDescendantSteps(selector)) {
    // One walk up: each step, right to left, taken by the nearest ancestor
    // that fits it. litehtml tries the nearest first as well, so the
    // ancestor found (and whether a dynamic pseudo-class was on the way)
    // is the one it finds.
    element::ptr found;
    bool pseudo = false;
    const css_selector* step = &selector;
    for (element::ptr at = el.parent(); step && at; at = at->parent()) {
      if (!check()) {
        finish(scope, selector, litehtml::select_no_match);
        return nullptr;
      }
      const int fits = at->select(step->m_right, applyPseudo);
      if (fits == litehtml::select_no_match) continue;
      if (!found) found = at;
      pseudo |= (fits & litehtml::select_match_pseudo_class) != 0;
      step = step->m_left.get();
    }
    if (step) return nullptr;
    if (isPseudo) *isPseudo = pseudo;
    return found;
  }
  for (element::ptr at = el.parent(); at; at = at->parent()) {
    if (!check()) break;
    const int fits = at->select(selector, applyPseudo);
    if (overBounds()) break;
    if (fits != litehtml::select_no_match) {
      if (isPseudo) *isPseudo = (fits & litehtml::select_match_pseudo_class) != 0;
      return at;
    }
  }
  finish(scope, selector, litehtml::select_no_match);
  return nullptr;
}

}  // namespace platform::ui
