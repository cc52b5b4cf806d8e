#pragma once

#include <litehtml/litehtml.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/ui/web/layout_work.h"

// Part of the HTML plug-in: it uses litehtml's code.
namespace platform::ui {

// The layout running on this thread, null when none (set by the page that
// lays itself out, for the length of its layout).
inline LayoutWork*& layoutWorkOnThisThread() {
  thread_local LayoutWork* work = nullptr;
  return work;
}

// Where a page's element and what it holds are drawn, top to bottom in the
// page's pixels (from its top), as its last layout placed them: its box
// with its padding and borders, widened by twice its font's size for the
// glyphs reaching past their lines. Everywhere for what a drawing cannot
// place ahead (what is positioned, the parts of a table).
struct InkSpan {
  int top = 0, bottom = 0;
  static constexpr InkSpan everywhere() { return {INT_MIN / 4, INT_MAX / 4}; }
  bool reaches(int areaTop, int areaBottom) const { return top < areaBottom && bottom > areaTop; }
};

// The drawing under way on this thread, null when none: the area it draws
// (page pixels, top to bottom, with the margin of kPageDrawMargin the
// drawing keeps around it), whether it walks only what reaches it, and
// whether it is to stop where it is.
struct DrawWork {
  int areaTop = 0, areaBottom = 0;
  bool cull = true;
  std::function<bool()> halted;  // a drawing made ahead gives way
  uint64_t walked = 0;           // the elements whose children it walked
  bool stopped() const { return halted && halted(); }
};

inline DrawWork*& drawWorkOnThisThread() {
  thread_local DrawWork* work = nullptr;
  return work;
}

// An element that keeps where it and its children are drawn (InkSpan), set
// after each layout.
class InkHolder {
 public:
  virtual ~InkHolder() = default;
  // `own` for the element and what it holds; `children` each child's, in
  // order (empty: its children are walked whatever the area).
  virtual void setInk(InkSpan own, std::vector<InkSpan> children) = 0;
};

// An element of litehtml's class `Base` whose layout counts against the
// layout running on its thread (LayoutWork): each element laid out or
// placed a step, each question about a block's floats a step, and one more
// for every float (or height gathered) it walks over as litehtml answers
// it. Past the bound nothing more is laid out, no float is added and every
// question about floats answers at once, so that what is left of the
// layout is a short walk.
//
// A drawing walks it only where it reaches the area drawn: its own box and
// children are passed over when its InkSpan lies away from it, and of many
// children only those that reach it are walked. A drawing that is to stop
// walks nothing more.
template <class Base>
class LaidOut : public Base, public InkHolder {
 public:
  explicit LaidOut(const std::shared_ptr<litehtml::document>& doc) : Base(doc) {}

  void setInk(InkSpan own, std::vector<InkSpan> children) override {
    ink_ = own;
    childInk_ = std::move(children);
  }

  void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override {
    if (const auto* work = drawWorkOnThisThread(); work && !reaches(*work)) return;
    Base::draw(hdc, x, y, clip);
  }
  void draw_stacking_context(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                             bool withPositioned) override {
    if (const auto* work = drawWorkOnThisThread(); work && !reaches(*work)) return;
    Base::draw_stacking_context(hdc, x, y, clip, withPositioned);
  }
  void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                     litehtml::draw_flag flag, int zindex) override {
    auto* work = drawWorkOnThisThread();
    if (!work) return Base::draw_children(hdc, x, y, clip, flag, zindex);
    if (!reaches(*work)) return;
    auto& children = this->litehtml::element::m_children;
    if (!work->cull || childInk_.size() != children.size() || children.size() < kFewChildren) {
      work->walked += children.size();
      return Base::draw_children(hdc, x, y, clip, flag, zindex);
    }
    // Of many children, those that reach the area are walked alone.
    litehtml::elements_vector near;
    for (size_t i = 0; i < children.size(); ++i)
      if (childInk_[i].reaches(work->areaTop, work->areaBottom)) near.push_back(children[i]);
    work->walked += near.size();
    near.swap(children);
    Base::draw_children(hdc, x, y, clip, flag, zindex);
    near.swap(children);
  }

  int render(int x, int y, int maxWidth, bool secondPass) override {
    if (!counted(1)) return 0;
    if (auto* work = layoutWorkOnThisThread(); work && reachedIn_ != work->pass) {
      reachedIn_ = work->pass;
      ++work->elementsReached;
    }
    return Base::render(x, y, maxWidth, secondPass);
  }
  int render_inline(const litehtml::element::ptr& container, int maxWidth) override {
    if (!counted(1)) return 0;
    return Base::render_inline(container, maxWidth);
  }
  int place_element(const litehtml::element::ptr& el, int maxWidth) override {
    if (!counted(1)) return 0;
    return Base::place_element(el, maxWidth);
  }
  void render_positioned(litehtml::render_type type) override {
    if (!counted(1)) return;
    Base::render_positioned(type);
  }
  void add_float(const litehtml::element::ptr& el, int x, int y) override {
    if (!counted(1 + holderFloats(true, true))) return;
    Base::add_float(el, x, y);
  }
  int get_line_left(int y) override {
    if (!counted(1 + lineWalk(true, y))) return 0;
    return Base::get_line_left(y);
  }
  int get_line_right(int y, int defRight) override {
    if (!counted(1 + lineWalk(false, y))) return defRight;
    return Base::get_line_right(y, defRight);
  }
  void get_line_left_right(int y, int defRight, int& left, int& right) override {
    // A block holding floats asks its own get_line_left and _right, counted.
    if (!counted(1)) {
      left = 0;
      right = defRight;
      return;
    }
    Base::get_line_left_right(y, defRight, left, right);
  }
  int find_next_line_top(int top, int width, int defRight) override {
    if (!counted(1 + nextLineWalk(top))) return top;
    return Base::find_next_line_top(top, width, defRight);
  }

 private:
  static constexpr bool kTag = std::is_base_of_v<litehtml::html_tag, Base>;

  // The floats a block holding them walks over (none where it holds none
  // of its own and asks the block that does).
  size_t holderFloats(bool left, bool right) const {
    if constexpr (kTag) {
      if (this->is_floats_holder())
        return (left ? this->m_floats_left.size() : 0) + (right ? this->m_floats_right.size() : 0);
    }
    return 0;
  }
  // The floats of one side a line's edge at y walks over: none when the
  // block answers y from what it kept of its last answer.
  size_t lineWalk(bool left, int y) const {
    if constexpr (kTag) {
      const auto& kept = left ? this->m_cache_line_left : this->m_cache_line_right;
      if (this->is_floats_holder() && kept.is_valid && kept.hash == y) return 0;
    }
    return holderFloats(left, !left);
  }
  // The next line's top gathers the heights where floats start or end
  // below `top`, each looked for among those gathered so far: the walk is
  // counted as it goes (the heights asked about after are counted by the
  // questions themselves).
  size_t nextLineWalk(int top) const {
    if constexpr (kTag) {
      const auto* work = layoutWorkOnThisThread();
      if (!work || work->over || !this->is_floats_holder()) return 0;
      size_t walk = 0;
      std::unordered_set<int> heights;
      const auto gather = [&](int height) {
        if (height < top) return;
        walk += 1 + heights.size();
        heights.insert(height);
      };
      for (const auto* side : {&this->m_floats_left, &this->m_floats_right}) {
        for (const auto& box : *side) {
          gather(box.pos.top());
          gather(box.pos.bottom());
        }
      }
      return walk;
    }
    return 0;
  }
  // Whether the drawing under way is to walk the element: it goes on, and
  // the element reaches its area (or the drawing walks everything).
  bool reaches(const DrawWork& work) const {
    if (work.stopped()) return false;
    return !work.cull || ink_.reaches(work.areaTop, work.areaBottom);
  }
  // Fewer children than this are walked whatever the area.
  static constexpr size_t kFewChildren = 16;

  static bool counted(size_t steps) {
    auto* work = layoutWorkOnThisThread();
    return !work || work->step(steps);
  }

  unsigned long long reachedIn_ = 0;  // the last layout that reached it
  InkSpan ink_ = InkSpan::everywhere();
  std::vector<InkSpan> childInk_;
};

}  // namespace platform::ui
