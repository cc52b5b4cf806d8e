#pragma once

#include <litehtml/litehtml.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>

// Part of the HTML plug-in: it uses litehtml's code.
namespace platform::ui {

// What matching one page's style rules against its elements may cost, and
// what it has cost. litehtml matches a rule right to left and, at each
// descendant, child or sibling step, tries every ancestor or sibling that
// fits the step before giving up, again and again for every choice made
// to its right: a rule of thirty descendant steps that cannot match tries
// every choice of thirty among an element's ancestors. Matching here costs
// at most a small multiple of the elements times the rule's steps:
//   - a rule whose steps are all descendant steps is matched by one walk up
//     from the element, each step taken by the nearest ancestor that fits it
//     (a nearer one leaves more ancestors to the steps further left, so when
//     it fails every farther one fails too: no choice is tried twice);
//   - a rule that mixes in child or sibling steps is matched as litehtml
//     matches it, each ancestor or sibling tried counted; past
//     maxChecksPerMatch for one element the rule is dropped for the page,
//     as the style bounds drop other excesses;
//   - all the matching of one pass over the page (its build, a layout that
//     applies its media queries again) stops at maxChecksPerPass: rules
//     with more than one step match nothing past it.
// A page no longer wanted (abandoned) stops matching at once. One page's
// work, used on one thread at a time.
class SelectorWork {
 public:
  size_t maxChecksPerMatch = 4096;
  size_t maxChecksPerPass = 50'000'000;
  // Whether the page is still wanted; asked every few thousand checks.
  std::function<bool()> abandoned;

  // Begins a pass over the page (its build, or a layout).
  void beginPass() {
    passChecks_ = 0;
    over_ = false;
  }
  // The checks of the pass so far.
  size_t passChecks() const { return passChecks_; }
  // Rules dropped for the page (each a rule, or the part of one litehtml
  // asked after on its own).
  size_t dropped() const { return dropped_.size(); }

  // The element litehtml would make for `tag`, of the same class, matching
  // rules within this work; null for a tag whose class litehtml keeps to
  // itself ("li": it then makes it as it would, and matching from such an
  // element asks its ancestors and siblings, which are made here).
  litehtml::element::ptr makeElement(const char* tag,
                                     const std::shared_ptr<litehtml::document>& doc);

  // What the elements made here answer; see above.
  int select(litehtml::element& element, const litehtml::css_selector& selector, bool applyPseudo);
  litehtml::element::ptr findAncestor(litehtml::element& element,
                                      const litehtml::css_selector& selector, bool applyPseudo,
                                      bool* isPseudo);
  // Counts a look along the children of `parent` for a sibling step;
  // false when the match is past its bounds.
  bool allowSiblingSearch();

  // One call into the matching: the outermost begins the count of one
  // element's match.
  class Scope {
   public:
    explicit Scope(SelectorWork& work) : work_(work) {
      if (work_.depth_++ == 0) {
        work_.matchChecks_ = 0;
        work_.matchOver_ = false;
      }
    }
    ~Scope() { --work_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool outermost() const { return work_.depth_ == 1; }

   private:
    SelectorWork& work_;
  };

 private:
  // Counts one check; false when the match or the pass is past its bounds
  // or the page is abandoned.
  bool check();
  bool overBounds() const { return over_ || matchOver_; }
  // A rule's end: dropped for the page when its match passed its bound.
  int finish(const Scope& scope, const litehtml::css_selector& selector, int result);

  size_t passChecks_ = 0;
  size_t matchChecks_ = 0;
  int depth_ = 0;
  bool matchOver_ = false;
  bool over_ = false;  // the pass's bound passed, or the page abandoned
  std::unordered_set<const litehtml::css_selector*> dropped_;
};

}  // namespace platform::ui
