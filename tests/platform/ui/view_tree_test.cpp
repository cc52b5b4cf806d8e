/*
 * Checks the tree of views: geometry, the order and ownership of subviews, move hooks, tags,
 * conversion, visibility, autoresizing and layout. Many tests need just a few views joined by
 * hand; those about visibility and the layout pass put a screen in a window first. A superview
 * owns its subviews while the link back does not own, and several tests rest on that. Layout is
 * put off until the run loop turns, so the last test drives the loop itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/run_loop.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

class ViewTreeTest : public UiTest {};

// Counts the hooks a view gets as it moves.
class WatchedView : public View {
 public:
  using View::View;
  void didMoveToSuperview() override { ++superviewMoves; }
  // Notes the window at the moment of the call, null on leaving one. The size of the list counts
  // the reports and its entries tell which way the view moved.
  void didMoveToWindow() override { windows.push_back(windowPtr()); }
  void layoutSubviews() override { ++layouts; }
  int superviewMoves = 0;
  int layouts = 0;
  std::vector<Window*> windows;
};

TEST_F(ViewTreeTest, FrameBoundsAndCenterStayConsistent) {
  View v(Rect{10, 20, 100, 50});
  // The centre is the origin plus half the size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
  EXPECT_EQ(v.center(), (Point{60, 45}));
  EXPECT_EQ(v.bounds(), (Rect{0, 0, 100, 50}));

  v.setCenter({100, 100});
  // The size stays and the origin follows the centre: 100 - 50 = 50, 100 - 25 = 75.
  EXPECT_EQ(v.frame(), (Rect{50, 75, 100, 50}));

  // A new size through the bounds keeps the centre.
  v.setBounds({0, 0, 40, 10});
  // Around the centre (100, 100) a size of 40 x 10 starts at (80, 95).
  EXPECT_EQ(v.frame(), (Rect{80, 95, 40, 10}));

  // The transform changes the frame around the centre, not the bounds.
  v.setTransform(Transform::scale(2, 3));
  // 40 x 10 scaled by 2 and 3 is 80 x 30, still centred on (100, 100), hence the origin (60, 85).
  EXPECT_EQ(v.frame(), (Rect{60, 85, 80, 30}));
  EXPECT_EQ(v.bounds(), (Rect{0, 0, 40, 10}));
  // Replaces the scale rather than adding to it: a quarter turn of the plain 40 x 10 bounds gives
  // 10 x 40. The comparison allows a tiny error because the cosine of M_PI / 2 is not exactly
  // zero.
  v.setTransform(Transform::rotation(M_PI / 2));
  const Rect r = v.frame();
  EXPECT_NEAR(r.width(), 10, 1e-9);
  EXPECT_NEAR(r.height(), 40, 1e-9);
}

TEST_F(ViewTreeTest, AddingReparentsAndOrdersSubviews) {
  auto a = std::make_shared<View>();
  auto b = std::make_shared<View>();
  auto child = std::make_shared<WatchedView>();
  a->addSubview(child);
  b->addSubview(child);
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(child->superview(), b);
  // One report for each addSubview. Leaving the first superview on the way to the second is not
  // reported on its own.
  EXPECT_EQ(child->superviewMoves, 2);

  auto x = std::make_shared<View>(), y = std::make_shared<View>(), z = std::make_shared<View>();
  b->addSubview(x);             // child x
  b->insertSubview(y, 0);       // y child x
  b->insertSubviewAbove(z, y);  // y z child x
  EXPECT_EQ(b->subviews(), (std::vector<ViewPtr>{y, z, child, x}));
  b->addSubview(y);  // already a subview: moves to the front
  EXPECT_EQ(b->subviews(), (std::vector<ViewPtr>{z, child, x, y}));
  b->sendSubviewToBack(x);
  b->insertSubviewBelow(y, child);
  // Sending x to the back gives x z child y; placing y below child then gives x z y child.
  EXPECT_EQ(b->subviews(), (std::vector<ViewPtr>{x, z, y, child}));
  b->bringSubviewToFront(z);
  EXPECT_EQ(b->subviews(), (std::vector<ViewPtr>{x, y, child, z}));
  EXPECT_EQ(child->superviewMoves, 2);  // reordering is not a move

  // A view cannot become its own ancestor's subview.
  child->addSubview(b);
  // The child is already under b, so taking b in would make the two own each other. The call
  // leaves b without a superview.
  EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(ViewTreeTest, RemovalReleasesAViewNobodyElseHolds) {
  auto parent = std::make_shared<View>();
  std::weak_ptr<View> weak;
  {
    // The scope ends the local pointer, which leaves the parent as the sole owner.
    auto child = std::make_shared<View>();
    weak = child;
    parent->addSubview(child);
  }
  ASSERT_FALSE(weak.expired());
  // The temporary pointer from lock() keeps the view alive during its own removal and goes at the
  // end of the statement, so the check after it sees the view released.
  weak.lock()->removeFromSuperview();
  EXPECT_TRUE(weak.expired());

  // The superview link does not own: a child outliving its parent sees none.
  auto orphan = std::make_shared<View>();
  {
    auto shortLived = std::make_shared<View>();
    shortLived->addSubview(orphan);
  }
  EXPECT_EQ(orphan->superview(), nullptr);
}

TEST_F(ViewTreeTest, MovingIntoAndOutOfAWindowIsReported) {
  auto window = std::make_shared<Window>();
  auto holder = std::make_shared<View>();
  auto leaf = std::make_shared<WatchedView>();
  holder->addSubview(leaf);
  // The leaf has a superview by now but no window, and that alone is not reported.
  EXPECT_TRUE(leaf->windows.empty());
  // The holder is what moves, yet the leaf beneath it must hear of the window too.
  window->addSubview(holder);
  ASSERT_EQ(leaf->windows.size(), 1u);
  EXPECT_EQ(leaf->windows[0], window.get());
  EXPECT_EQ(leaf->window(), window);
  holder->removeFromSuperview();
  ASSERT_EQ(leaf->windows.size(), 2u);
  EXPECT_EQ(leaf->windows[1], nullptr);
}

// The tags are doubled on purpose: c repeats root's and b repeats deep's, so a search in another
// order would return a different view.
TEST_F(ViewTreeTest, ViewWithTagLooksAtItselfFirstThenDepthFirst) {
  // root(7) -> [a -> [a1 -> [deep(5)]], b(5), c(7)]
  auto root = std::make_shared<View>();
  auto a = std::make_shared<View>(), a1 = std::make_shared<View>();
  auto deep = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  root->setTag(7);
  deep->setTag(5);
  b->setTag(5);
  c->setTag(7);
  root->addSubview(a);
  a->addSubview(a1);
  a1->addSubview(deep);
  root->addSubview(b);
  root->addSubview(c);
  EXPECT_EQ(root->viewWithTag(7), root);
  EXPECT_EQ(root->viewWithTag(5), deep);  // the first branch, however deep
  EXPECT_EQ(a->viewWithTag(5), deep);
  EXPECT_EQ(b->viewWithTag(5), b);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTreeTest, ConvertsPointsAndRectsBetweenViews) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
  auto outer = std::make_shared<View>(Rect{10, 20, 200, 200});
  outer->setBounds({0, 50, 200, 200});  // scrolled down by 50
  auto inner = std::make_shared<View>(Rect{30, 60, 20, 20});
  inner->setTransform(Transform::scale(2, 2));
  window->addSubview(outer);
  outer->addSubview(inner);

  // inner's (0,0): its frame is (20, 50, 40, 40) in outer, outer's content
  // is shifted up by 50, outer sits at (10, 20).
  EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (Point{30, 20}));
  // (10, 10) is the middle of inner's bounds, so it lands on inner's centre in outer whatever the
  // scale.
  EXPECT_EQ(inner->convertPoint({10, 10}, outer.get()), (Point{40, 70}));
  const Point back = inner->convertPointFrom({40, 70}, outer.get());
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 10, 1e-9);
  EXPECT_EQ(inner->convertRect({0, 0, 20, 20}, nullptr), (Rect{30, 20, 40, 40}));
  // The way back halves the size, undoing the scale of 2.
  EXPECT_EQ(window->convertRect({30, 20, 40, 40}, inner.get()), (Rect{0, 0, 20, 20}));

  // Views of separate trees convert through the screen.
  auto otherWindow = std::make_shared<Window>(Rect{0, 100, 320, 200});
  // The same screen point (30, 20), seen from a window whose top is at 100: 20 - 100 = -80.
  EXPECT_EQ(inner->convertPoint({0, 0}, otherWindow.get()), (Point{30, -80}));
}

// The one rule of whether a view shows: the view itself (showsItself), up
// the tree to a window (isVisibleOnScreen), and in sight now (isInSight).
// The tree: the screen's view > a clipping box at (0, 100), 100 × 100 > a
// holder that clips nothing, 20 × 20 > the view at (10, 10), 50 × 50.
TEST_F(ViewTreeTest, OneRuleSaysWhetherAViewShows) {
  auto screen = std::make_shared<ViewController>();
  showWindow(screen);
  struct Tree {
    std::shared_ptr<View> box, holder, view;
  };
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
    bool itself, onScreen, inSight;
  };
  // Taken from View, so the cases around the limit follow it if it changes.
  const double least = View::kLeastShownAlpha;
  // The three answers narrow from left to right: in this table a view in sight is also on screen,
  // and one on screen also shows itself.
  const Case cases[] = {
      {"as built", [](Tree&) {}, true, true, true},
      {"hidden", [](Tree& t) { t.view->setHidden(true); }, false, false, false},
      {"a hidden ancestor", [](Tree& t) { t.box->setHidden(true); }, true, false, false},
      {"alpha below the least", [&](Tree& t) { t.view->setAlpha(least * 0.9); }, false, false,
       false},
      {"alpha at the least", [&](Tree& t) { t.view->setAlpha(least); }, true, true, true},
      {"alpha above the least", [&](Tree& t) { t.view->setAlpha(least * 1.1); }, true, true, true},
      {"an ancestor's alpha below the least", [&](Tree& t) { t.holder->setAlpha(least * 0.9); },
       true, false, false},
      {"no window", [](Tree& t) { t.box->removeFromSuperview(); }, true, false, false},
      {"zero width",
       [](Tree& t) {
         t.view->setFrame({10, 10, 0, 50});
       },
       true, true, false},
      {"zero height",
       [](Tree& t) {
         t.view->setFrame({10, 10, 50, 0});
       },
       true, true, false},
      {"clipped away by the box",
       [](Tree& t) {
         // Starts at x 120, beyond the box's width of 100, so nothing of it is left after
         // clipping.
         t.view->setFrame({120, 10, 50, 50});
       },
       true, true, false},
      {"partly clipped",
       [](Tree& t) {
         // Spans x 80 to 130, so a strip 20 wide is still inside the box.
         t.view->setFrame({80, 10, 50, 50});
       },
       true, true, true},
      {"past a holder that clips nothing",
       [](Tree& t) {
         // Lies wholly outside the 20 x 20 holder but inside the box. A bounds check against every
         // ancestor, clipping or not, would get this wrong.
         t.view->setFrame({40, 40, 50, 50});
       },
       true, true, true},
      {"past the window's edge",
       [](Tree& t) {
         // With the box no longer clipping, it is the window's edge that puts the view out of
         // sight.
         t.box->setClipsToBounds(false);
         t.view->setFrame({1000, 10, 50, 50});
       },
       true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, since the changes are not undone.
    Tree t{std::make_shared<View>(Rect{0, 100, 100, 100}),
           std::make_shared<View>(Rect{0, 0, 20, 20}),
           std::make_shared<View>(Rect{10, 10, 50, 50})};
    t.box->setClipsToBounds(true);
    screen->view()->addSubview(t.box);
    t.box->addSubview(t.holder);
    t.holder->addSubview(t.view);
    // Comes after the tree is joined to the window, because one case takes the box out again.
    c.change(t);
    EXPECT_EQ(t.view->showsItself(), c.itself);
    EXPECT_EQ(t.view->isVisibleOnScreen(), c.onScreen);
    EXPECT_EQ(t.view->isInSight(), c.inSight);
    // Keeps the boxes of earlier cases from piling up on the shared screen. In the case without a
    // window the box is already out.
    t.box->removeFromSuperview();
  }
}

// The container grows by 100 across and 60 down, and flexible parts share that in proportion to
// their old sizes. With height and bottom margin flexible, 30 and 50 share 60, so the height gains
// 60 * 30 / 80 = 22.5. With both side margins flexible, 10 and 50 share 100, so x gains 100 * 10 /
// 60, about 16.7.
TEST_F(ViewTreeTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
  struct Case {
    unsigned mask;
    Rect expected;
  };
  // Container 100 x 100 grows to 200 x 160; child at (10, 20, 40, 30).
  const Case cases[] = {
      {kAutoresizingNone, {10, 20, 40, 30}},
      {kAutoresizingFlexibleWidth, {10, 20, 140, 30}},
      {kAutoresizingFlexibleLeftMargin, {110, 20, 40, 30}},
      {kAutoresizingFlexibleHeight | kAutoresizingFlexibleBottomMargin,
       {10, 20, 40, 30 + 60 * 30.0 / 80}},
      // Both margins flexible: the child keeps its relative place.
      {kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin,
       {10 + 100 * 10.0 / 60, 20, 40, 30}},
      {kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, {10, 20, 140, 90}},
  };
  for (const auto& c : cases) {
    View parent(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 20, 40, 30});
    child->setAutoresizingMask(c.mask);
    parent.addSubview(child);
    // The mask and the superview must be set by now, as the child is resized in answer to this
    // change.
    parent.setFrame({0, 0, 200, 160});
    const Rect f = child->frame();
    EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << c.mask;
    EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << c.mask;
    EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.mask;
    EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.mask;
  }
}

TEST_F(ViewTreeTest, LayoutRunsInTheLayoutPassAfterChanges) {
  auto screen = std::make_shared<ViewController>();
  auto window = showWindow(screen);
  auto v = std::make_shared<WatchedView>(Rect{0, 0, 50, 50});
  screen->view()->addSubview(v);
  // Adding a view only marks it as needing layout; nothing is laid out until the loop turns.
  EXPECT_EQ(v->layouts, 0);
  RunLoop::main().runFor(0);  // the window's layout pass
  EXPECT_EQ(v->layouts, 1);
  RunLoop::main().runFor(0);
  EXPECT_EQ(v->layouts, 1);  // nothing changed
  v->setFrame({0, 0, 60, 50});
  v->setFrame({0, 0, 70, 50});
  EXPECT_EQ(v->layouts, 1);
  RunLoop::main().runFor(0);
  EXPECT_EQ(v->layouts, 2);  // once for both changes
  v->setNeedsLayout();
  // Lays out at once, without a turn of the run loop, because the view was marked just before.
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);
}

}  // namespace
}  // namespace platform::ui
