#pragma once

#include <litehtml/litehtml.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Part of the HTML plug-in: it uses litehtml's code.
namespace platform::ui {

// What matching one page's style rules against its elements may cost, and
// what it has cost. litehtml matches a rule right to left and, at each
// descendant, child or sibling step, tries every ancestor or sibling that
// fits the step before giving up, again and again for every choice made to
// its right, and finds an element's place among its siblings (for
// :nth-child and the like) by walking them all. Matching here costs at most
// a small multiple of the nodes times the rules' sizes (their steps and the
// places they ask: kChecksPerNodeAndSize), whatever the page, and answers as
// litehtml does:
//   - each element's places among its parent's children (from the start,
//     from the end, among those of its tag) are numbered once per pass, when
//     first asked, and a step's positional pseudo-classes are read once
//     (litehtml reads them again at every element), so each costs a look;
//   - each step left of a rule's last is matched at an element at most once
//     per pass (a byte per element and step, kept while the pass runs, one
//     for the steps of all the rules that read alike up to there and join
//     their right neighbour alike):
//     whether the element fits the rule up to that step, whether its nearest
//     ancestor that fits does, whether the first of its earlier siblings
//     that fits does; each is made from the answers of the step to its left
//     at the element's parent or previous sibling;
//   - a rule's last step is matched where litehtml asks, its left part
//     looked up as above;
//   - before any of that, a rule is read once per pass for what it needs of
//     the page as a whole (a class or id in one of its steps, an exact place
//     among siblings): a rule that needs what no element has (the page's
//     classes, ids and largest family gathered once per pass) is answered
//     at once, at every element, without matching a step (and, where
//     litehtml would keep it as a candidate for when pseudo-classes are
//     asked, answers no match already: places never hold later either).
// Each check (an element tried against one step, a child numbered, an
// answer made) counts; all the matching of one pass over the page (its
// build, a layout that applies its media queries again) stops at
// maxChecksPerPass: rules with more than one step match nothing past it,
// and a rule whose answers would pass maxMemoBytes matches nothing
// (dropped). A page no longer wanted (abandoned) matches nothing from the
// next few thousand checks on. One page's work, used on one thread at a
// time.
class SelectorWork {
 public:
  size_t maxChecksPerPass = 50'000'000;
  size_t maxMemoBytes = 32 << 20;
  // Whether the page is still wanted; asked every few thousand checks.
  std::function<bool()> abandoned;
  // Where the checks are added up across pages, when given: every few
  // thousand checks, and at the end of each pass.
  std::atomic<uint64_t>* tally = nullptr;

  // Begins a pass over the page (its build, or a layout), and ends it
  // (what was kept for the pass goes).
  void beginPass();
  void endPass();
  // The checks of the pass so far.
  size_t passChecks() const { return passChecks_; }
  // Rules dropped for the page.
  size_t dropped() const { return dropped_.size(); }
  // Whether the page was found abandoned.
  bool stopped() const { return abandoned_; }
  // Asks now whether the page is still wanted; once not, its root element
  // drops its tree at the next walk litehtml begins there.
  bool pageAbandoned();

  // What a pass may cost, in checks, for each node of the page (an element
  // or a piece of text) and each unit of its rules' sizes and one more. Per
  // element, step and question (without and with pseudo-classes) at most:
  // the element tried against the step, the answer made, the lookup of
  // the answer to its left (the parent's, the previous sibling's) and the
  // one a walk makes of it, and a check for each place the step asks; per
  // node its gathering and its numbering among its siblings; per step of a
  // rule, its reading. That is 4 checks per element and unit for each of
  // the two questions, and 2 for the rest: 10.
  static constexpr size_t kChecksPerNodeAndSize = 10;
  // The size of a rule as its matching pays for it: a unit for each step
  // and one for each place a step asks, a :not's too (each place a check
  // at every element the step is asked).
  static size_t sizeOf(const litehtml::css_selector& rule);

  // The element litehtml would make for `tag`, of the same class (a list
  // item numbered as litehtml numbers its own), matching rules within this
  // work: every element of the page asks its rules here, so that no walk of
  // litehtml's own over an element's children or ancestors (an item's over
  // the items before it, again for each) runs uncounted. Null without a tag.
  litehtml::element::ptr makeElement(const char* tag,
                                     const std::shared_ptr<litehtml::document>& doc);

  // What the elements made here answer; see above.
  int select(litehtml::element& element, const litehtml::css_selector& selector, bool applyPseudo);
  litehtml::element::ptr findAncestor(litehtml::element& element,
                                      const litehtml::css_selector& selector, bool applyPseudo,
                                      bool* isPseudo);
  litehtml::element::ptr findAdjacentSibling(const litehtml::element& parent,
                                             const litehtml::element::ptr& element,
                                             const litehtml::css_selector& selector,
                                             bool applyPseudo, bool* isPseudo);
  litehtml::element::ptr findSibling(const litehtml::element& parent,
                                     const litehtml::element::ptr& element,
                                     const litehtml::css_selector& selector, bool applyPseudo,
                                     bool* isPseudo);
  // Whether `element` is the (num·n + off)th child of `parent` counted from
  // the start or the end, among all or those of its tag.
  bool isNthChild(const litehtml::element& parent, const litehtml::element* element, int num,
                  int off, bool ofType, bool fromEnd);
  bool isOnlyChild(const litehtml::element& parent, const litehtml::element* element, bool ofType);
  // A compound step with pseudo-classes at `element`, child of `parent`:
  // whether the places it asks hold, and (null when not) the step without
  // them, for litehtml to match the rest. Read once per step of the page's
  // sheets.
  const litehtml::css_element_selector* placesHold(const litehtml::element& element,
                                                   const litehtml::element& parent,
                                                   const litehtml::css_element_selector& selector);
  // The same for a selector made for one question (a :not's): `rest` gets
  // the step without its places.
  bool positionalHold(const litehtml::element& element, const litehtml::element& parent,
                      const litehtml::css_element_selector& selector,
                      litehtml::css_element_selector& rest);
  // Held while litehtml matches a compound step: the steps it asks meanwhile
  // (a :not's) are made for that one question.
  class Nested {
   public:
    explicit Nested(SelectorWork& work) : work_(work) { ++work_.nested_; }
    ~Nested() { --work_.nested_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    bool inner() const { return work_.nested_ > 1; }

   private:
    SelectorWork& work_;
  };
  // The tree may have changed (the style sheets are read again): places
  // and answers kept so far go.
  void treeChanged();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // A pseudo-class that asks an element's place among its siblings, read.
  struct Place {
    int num = 0;
    int off = 0;
    bool ofType = false;
    bool fromEnd = false;
    bool only = false;   // :only-child, :only-of-type
    bool never = false;  // an an+b litehtml matches nothing with
  };
  struct Compound {
    litehtml::css_element_selector source;  // as read
    litehtml::css_element_selector rest;    // without the places
    std::vector<Place> places;
  };
  static void readPlaces(const litehtml::css_element_selector& selector, Compound& compound);
  static size_t placesOf(const litehtml::css_element_selector& step);
  // A pseudo-class's kind, as litehtml reads its name, and what its
  // brackets hold.
  static int pseudoClass(const litehtml::css_attribute_selector& attr,
                         litehtml::tstring& parameter);
  static bool sameWords(const litehtml::css_element_selector& a,
                        const litehtml::css_element_selector& b);
  bool placesHold(const litehtml::element& element, const litehtml::element& parent,
                  const std::vector<Place>& places);
  // An element seen by the pass, and its place among its parent's children
  // that count (all but text); places are 1-based, 0 where not numbered.
  struct Node {
    litehtml::element* element = nullptr;
    uint32_t parent = kNone;
    uint32_t previous = kNone;
    uint32_t index = 0, fromEnd = 0, ofType = 0, ofTypeFromEnd = 0;
    uint32_t siblings = 0, siblingsOfType = 0;
    uint32_t childCount = kNone;  // its children when they were numbered
  };

  // Counts one check; false when the pass is past its bound or abandoned.
  bool check();
  // Adds the checks not yet added to the tally.
  void addToTally();
  uint32_t idOf(const litehtml::element* element);
  uint32_t newNode(const litehtml::element* element);
  // Numbers the children of `parent` (again, when they changed).
  void number(uint32_t parent);
  // The id of `element`, its parent's children numbered as they are now.
  uint32_t placed(const litehtml::element* element);

  // Whether the rule can match anywhere in the page `el` belongs to (see
  // above); the page is gathered on the first question of a pass.
  bool possible(const litehtml::element& el, const litehtml::css_selector& selector);
  void gatherPage(const litehtml::element& el);
  bool stepPossible(const litehtml::css_element_selector& step);

  // The rule from `selector` leftwards at an element: litehtml's answer
  // (`own`, when not kNotYet: the element's answer to the rule's last step).
  static constexpr int kNotYet = -1;
  int matchAt(uint32_t id, const litehtml::css_selector& selector, bool applyPseudo,
              int own = kNotYet);
  // The same for a step left of a rule's last, kept.
  int kept(uint32_t id, const litehtml::css_selector& step, bool applyPseudo);
  // The answer of the nearest ancestor (or, with `siblings`, the first
  // earlier sibling) that fits `step`, kept: 0 when none.
  int alongChain(uint32_t id, const litehtml::css_selector& step, bool applyPseudo, bool siblings);
  // The byte kept for (step, element); null past maxMemoBytes.
  uint8_t* memo(const litehtml::css_selector& step, bool applyPseudo, uint32_t id);

  size_t passChecks_ = 0;
  size_t tallied_ = 0;      // of passChecks_
  bool over_ = false;       // the pass's bound passed
  bool abandoned_ = false;  // the page is no longer wanted
  bool memoFull_ = false;   // answers past maxMemoBytes were asked
  std::unordered_set<const litehtml::css_selector*> dropped_;

  // What the page holds, lower-cased, and what each rule asked of it found.
  struct Page {
    bool gathered = false;
    std::unordered_set<std::string> classes, ids;
    size_t largestFamily = 0;  // the most children an element has
  };
  Page page_;
  std::unordered_map<const litehtml::css_selector*, bool> possible_;

  std::vector<Node> nodes_;
  std::unordered_map<const litehtml::element*, uint32_t> ids_;
  struct Memo {
    std::vector<uint8_t> answers[2];  // by applyPseudo
  };
  static constexpr size_t kMemoEntryBytes = 64;
  // Kept answers, by what they answer: a step left of a rule's last, as
  // shareMemos names it, or (for a step met otherwise) its address.
  std::unordered_map<std::string, Memo> memos_;
  std::unordered_map<const litehtml::css_selector*, Memo*> memoOf_;
  // A name for each chain of steps read so far (its words and its left's).
  std::unordered_map<std::string, uint32_t> chains_;
  Memo& memoFor(std::string key);
  void shareMemos(const litehtml::css_selector& rule);
  size_t memoBytes_ = 0;
  std::map<std::tuple<uint32_t, const litehtml::css_selector*, bool>, uint32_t> firstSiblings_;
  std::unordered_map<const litehtml::css_element_selector*, Compound> compounds_;
  int nested_ = 0;
};

}  // namespace platform::ui
