#include "platform/render/host_input.h"

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_view.h"

namespace platform::render {
namespace {

class HostInputTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
  }
  std::shared_ptr<ui::ViewController> screen;
  HostInput input;
};

TEST_F(HostInputTest, ThePointerIsAFinger) {
  auto button = std::make_shared<ui::Button>(ui::Rect{20, 100, 100, 44});
  int taps = 0;
  button->addAction(ui::kControlEventTouchUpInside, [&](ui::Control&) { ++taps; });
  screen->view()->addSubview(button);
  input.pointerDown({50, 120});
  EXPECT_TRUE(input.isPointerDown());
  input.pointerUp({52, 121});
  EXPECT_EQ(taps, 1);
  input.pointerUp({52, 121});
  EXPECT_EQ(taps, 1) << "a release without a press does nothing";

  // A press that drags scrolls what is under it.
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
  scroll->setContentSize({320, 1000});
  screen->view()->addSubview(scroll);
  input.pointerDown({100, 350});
  for (int y = 340; y >= 250; y -= 10) input.pointerMoved({100, double(y)});
  input.pointerUp({100, 250});
  EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST_F(HostInputTest, TheWheelScrollsAndZoomsTheScrollViewUnderThePointer) {
  auto outer = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, 320, 400});
  outer->setContentSize({320, 2000});
  auto inner = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 100});
  inner->setContentSize({1000, 100});  // scrolls sideways only
  outer->addSubview(inner);
  screen->view()->addSubview(outer);
  input.wheel({100, 100}, 0, -3, false);
  driver.wait(ui::ScrollView::kWheelRelease);
  EXPECT_EQ(outer->contentOffset().y, 3 * HostInput::kWheelStep)
      << "the inner view cannot go that way: the outer one scrolls";
  EXPECT_EQ(inner->contentOffset().y, 0);
  input.wheel({100, 400}, 0, 100, false);
  driver.wait(ui::ScrollView::kWheelRelease + ui::ScrollView::kSettleDuration + 0.1);
  EXPECT_EQ(outer->contentOffset().y, 0) << "held within the content";

  struct Zoom : ui::ScrollViewDelegate {
    ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override { return view; }
    ui::ViewPtr view;
  };
  auto zoom = std::make_shared<Zoom>();
  zoom->view = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 400});
  outer->addSubview(zoom->view);
  outer->setDelegate(zoom);
  outer->setMaximumZoomScale(3);
  input.wheel({160, 300}, 0, 2, true);
  EXPECT_NEAR(outer->zoomScale(), HostInput::kPinchStep * HostInput::kPinchStep, 1e-9);
}

TEST_F(HostInputTest, TypingGoesToTheFocusedField) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(field);
  input.text("lost");
  EXPECT_EQ(field->text(), "") << "nothing is focused";
  input.pointerDown({60, 120});
  input.pointerUp({60, 120});
  ASSERT_TRUE(field->isEditing());
  input.text("王小明");
  input.text("ab");
  input.key(HostKey::Backspace);
  EXPECT_EQ(field->text(), "王小明a");
  int exits = 0;
  field->addAction(ui::kControlEventEditingDidEndOnExit, [&](ui::Control&) { ++exits; });
  input.key(HostKey::Return);
  EXPECT_EQ(exits, 1);
  input.pointerDown({60, 120});
  input.pointerUp({60, 120});
  input.key(HostKey::Escape);
  EXPECT_FALSE(field->isEditing());
}

TEST_F(HostInputTest, TabKeepsToThePopUpInFront) {
  auto form = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(form);
  // A list pop-up over the form: a dimming layer over the whole window and a
  // panel with rows and no field.
  auto dimming = std::make_shared<ui::Control>(window_->bounds());
  dimming->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  window_->addSubview(dimming);
  auto panel = std::make_shared<ui::View>(ui::Rect{40, 150, 240, 200});
  panel->setBackgroundColor(ui::Color::whiteColor());
  window_->addSubview(panel);
  input.key(HostKey::Tab);
  input.text("x");
  EXPECT_FALSE(form->isEditing()) << "the form behind the pop-up takes no keys";
  EXPECT_EQ(form->text(), "");

  // A pop-up with a field of its own takes Tab, and Tab goes round within it.
  auto own = std::make_shared<ui::TextField>(ui::Rect{10, 40, 200, 40});
  panel->addSubview(own);
  input.key(HostKey::Tab);
  input.key(HostKey::Tab, {.shift = true});
  input.text("y");
  EXPECT_TRUE(own->isEditing());
  EXPECT_EQ(own->text(), "y");
  EXPECT_EQ(form->text(), "");

  // Once the pop-up goes, Tab reaches the form again.
  panel->removeFromSuperview();
  dimming->removeFromSuperview();
  input.key(HostKey::Tab);
  EXPECT_TRUE(form->isEditing());
}

TEST_F(HostInputTest, ATextViewEditsAsATextFieldDoes) {
  auto note = std::make_shared<ui::TextView>(ui::Rect{20, 100, 280, 200});
  note->setFont(ui::Font::systemFont(17));
  note->setText("一二三\n四五六七八\n九十");
  screen->view()->addSubview(note);
  ui::Application::shared().layoutIfNeeded();
  // Where a character lies on the screen (UTF-16 unit = character here).
  ui::TextLayout layout(note->text(), note->font(), 280 - 10, 0, ui::LineBreakMode::WordWrap,
                        ui::TextAlignment::Left);
  auto at = [&](size_t character, double across) {
    const size_t byte = ui::byteOffset(note->text(), character);
    const auto box = layout.rangeRects(byte, ui::byteOffset(note->text(), character + 1)).front();
    return note->convertPoint({box.x() + box.width() * across + note->textContainerInset().left,
                               box.midY() + note->textContainerInset().top},
                              nullptr);
  };
  // A click on the near half of 五 puts the caret before it, editing begun.
  input.pointerDown(at(5, 0.25));
  input.pointerUp(at(5, 0.25));
  ASSERT_TRUE(note->isEditing());
  EXPECT_EQ(note->selectedRange(), (ui::TextRange{5, 0}));
  // The caret is drawn where it stands.
  {
    const auto caret = note->convertRect(note->caretRect(), nullptr);
    auto shot = snapshotScreen();
    const double scale = shot->pixelWidth() / shot->size().width;
    EXPECT_EQ(shot->pixelAt(int(caret.midX() * scale), int(caret.midY() * scale)),
              ui::kTextCaretColor);
  }

  struct Step {
    HostKey key;
    HostModifiers modifiers;
    ui::TextRange selected;
    const char* text;  // the text after the key
  };
  const std::string all = note->text();
  const Step steps[] = {
      {HostKey::Right, {}, {6, 0}, nullptr},
      {HostKey::Left, {}, {5, 0}, nullptr},
      {HostKey::Up, {}, {1, 0}, nullptr},
      {HostKey::Down, {}, {5, 0}, nullptr},
      {HostKey::Down, {}, {11, 0}, nullptr},
      {HostKey::Home, {}, {10, 0}, nullptr},
      {HostKey::End, {}, {12, 0}, nullptr},
      {HostKey::Up, {}, {6, 0}, nullptr},
      {HostKey::Right, {.shift = true}, {6, 1}, nullptr},
      {HostKey::End, {.shift = true}, {6, 3}, nullptr},
      {HostKey::C, {.control = true}, {6, 3}, nullptr},
      {HostKey::X, {.control = true}, {6, 0}, "一二三\n四五\n九十"},
      {HostKey::Left, {}, {5, 0}, nullptr},
      {HostKey::V, {.control = true}, {8, 0}, "一二三\n四六七八五\n九十"},
      {HostKey::Backspace, {}, {7, 0}, "一二三\n四六七五\n九十"},
      {HostKey::Delete, {}, {7, 0}, "一二三\n四六七\n九十"},
      {HostKey::A, {.control = true}, {0, 10}, nullptr},
  };
  std::string expected = all;
  for (const auto& step : steps) {
    input.key(step.key, step.modifiers);
    if (step.text) expected = step.text;
    EXPECT_EQ(note->selectedRange(), step.selected) << int(step.key);
    EXPECT_EQ(note->text(), expected) << int(step.key);
  }
  EXPECT_EQ(ui::Pasteboard::general().string(), "六七八");
  input.text("新");
  EXPECT_EQ(note->text(), "新") << "typing replaces the selection";

  // A drag selects from the press to where the pointer is let go.
  note->setText(all);
  input.pointerDown(at(1, 0.25));
  input.pointerMoved(at(6, 0.75));
  input.pointerUp(at(6, 0.75));
  EXPECT_EQ(note->selectedRange(), (ui::TextRange{1, 6}));
}

// Home and End on a line the view wrapped go to the start and the end of
// the line as shown: End stands after the line's last character, on that
// line (the same position is also the next line's start), stays there when
// pressed again, and Up and Down go on from where it stands.
TEST_F(HostInputTest, HomeAndEndOnAWrappedLineGoToItsEndsAsShown) {
  auto note = std::make_shared<ui::TextView>(ui::Rect{20, 100, 280, 200});
  note->setFont(ui::Font::systemFont(17));
  std::string text;
  for (int i = 0; i < 4; ++i) text += "一二三四五六七八九十";
  note->setText(text);
  screen->view()->addSubview(note);
  ui::Application::shared().layoutIfNeeded();
  const double inset = note->textContainerInset().left;
  ui::TextLayout layout(text, note->font(), 280 - 2 * inset, 0, ui::LineBreakMode::WordWrap,
                        ui::TextAlignment::Left);
  // Each character's box as drawn: the lines are where the boxes' tops change.
  auto box = [&](size_t character) {
    return layout.rangeRects(ui::byteOffset(text, character), ui::byteOffset(text, character + 1))
        .front();
  };
  std::vector<size_t> starts{0};
  for (size_t i = 1; i < 40; ++i)
    if (box(i).y() > box(i - 1).y()) starts.push_back(i);
  ASSERT_EQ(starts.size(), 3u) << "three lines, wrapped between characters";
  const size_t second = starts[1], third = starts[2];

  const double top = note->textContainerInset().top;
  const ui::Point onFourth =
      note->convertPoint({box(3).x() + 2 + inset, box(3).midY() + top}, nullptr);
  input.pointerDown(onFourth);
  input.pointerUp(onFourth);
  ASSERT_TRUE(note->isEditing());
  ASSERT_EQ(note->selectedRange(), (ui::TextRange{3, 0}));

  // The line a caret is drawn on, by its middle.
  auto lineOfCaret = [&] {
    const double middle = note->caretRect().midY() - top;
    for (size_t line = starts.size(); line-- > 0;)
      if (middle >= box(starts[line]).y()) return line;
    return size_t{0};
  };
  const struct {
    HostKey key;
    HostModifiers modifiers;
    ui::TextRange selected;
    size_t line;  // where the caret is drawn
  } steps[] = {
      {HostKey::End, {.shift = true}, {3, second - 3}, 0},
      {HostKey::End, {}, {second, 0}, 0},
      {HostKey::End, {}, {second, 0}, 0},
      {HostKey::Home, {}, {0, 0}, 0},
      {HostKey::End, {}, {second, 0}, 0},
      {HostKey::Down, {}, {third, 0}, 1},
      {HostKey::Home, {}, {second, 0}, 1},
      {HostKey::End, {}, {third, 0}, 1},
      {HostKey::Down, {}, {40, 0}, 2},
      {HostKey::Home, {}, {third, 0}, 2},
      {HostKey::Up, {}, {second, 0}, 1},
      {HostKey::Left, {}, {second - 1, 0}, 0},
      {HostKey::End, {}, {second, 0}, 0},
      {HostKey::Right, {}, {second + 1, 0}, 1},
  };
  for (const auto& step : steps) {
    input.key(step.key, step.modifiers);
    EXPECT_EQ(note->selectedRange(), step.selected)
        << int(step.key) << " to " << step.selected.location;
    if (step.selected.length == 0)
      EXPECT_EQ(lineOfCaret(), step.line) << int(step.key) << " to " << step.selected.location;
  }
  // A click past the end of a wrapped line, or on the far half of its last
  // character, puts the caret at its end too.
  const double lastRight = box(second - 1).maxX();
  for (const double x : {lastRight - 3, lastRight + 6}) {
    const ui::Point past = note->convertPoint({x + inset, box(0).midY() + top}, nullptr);
    input.pointerDown(past);
    input.pointerUp(past);
    EXPECT_EQ(note->selectedRange(), (ui::TextRange{second, 0})) << x;
    EXPECT_EQ(lineOfCaret(), 0u) << x;
  }
  // Typed at the end of the first line, text goes in there.
  input.text("甲");
  EXPECT_EQ(
      ui::substringInRange(note->text(), {second - 1, 3}),
      ui::substringInRange(text, {second - 1, 1}) + "甲" + ui::substringInRange(text, {second, 1}));
}

// Rows in two sections with an A–Z index; the rows of section 1 refuse to
// be selected (a tap on them does nothing).
class IndexedRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
  ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(std::to_string(path.section) + "-" + std::to_string(path.row));
    return cell;
  }
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override {
    return {"A", "B"};
  }
  std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&,
                                                        const ui::IndexPath& path) override {
    if (path.section == 1) return std::nullopt;
    return path;
  }
};

TEST_F(HostInputTest, ThePointerFollowsWhatAClickDoes) {
  auto rows = std::make_shared<IndexedRows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 64, 320, 300});
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->view()->addSubview(table);
  auto acting = std::make_shared<ui::Button>(ui::Rect{20, 380, 100, 40});
  acting->addAction(ui::kControlEventTouchUpInside, [](ui::Control&) {});
  screen->view()->addSubview(acting);
  auto field = std::make_shared<ui::TextField>(ui::Rect{140, 380, 100, 40});
  screen->view()->addSubview(field);
  table->reloadData();
  ui::Application::shared().layoutIfNeeded();
  auto middleOf = [](const ui::ViewPtr& view) {
    const auto r = view->convertRect(view->bounds(), nullptr);
    return ui::Point{r.midX(), r.midY()};
  };
  auto cell = [&](int section) { return table->cellForRowAtIndexPath({section, 0}); };
  ASSERT_TRUE(cell(0) && cell(1));
  // The index's letters lie at the table's right edge, in its middle.
  const auto tableOnScreen = table->convertRect(table->bounds(), nullptr);
  const ui::Point index{tableOnScreen.maxX() - 5, tableOnScreen.midY()};
  ASSERT_FALSE(
      std::dynamic_pointer_cast<ui::TableViewCell>(ui::Application::shared().hitTest(index)))
      << "the index lies over the rows";

  struct Case {
    const char* what;
    ui::Point at;
    PointerShape shape;
  } cases[] = {
      {"a row that opens", middleOf(cell(0)), PointerShape::Hand},
      {"the A-Z index", index, PointerShape::Hand},
      {"a button with an action", middleOf(acting), PointerShape::Hand},
      {"a field", middleOf(field), PointerShape::IBeam},
      {"a row that does nothing", middleOf(cell(1)), PointerShape::Arrow},
      {"the screen's ground", {300, 400}, PointerShape::Arrow},
  };
  for (const auto& c : cases) EXPECT_EQ(input.pointerShapeAt(c.at), c.shape) << c.what;

  // A pop-up's dimming layer keeps touches from what lies behind it and does
  // nothing itself.
  auto dimming = std::make_shared<ui::Control>(window_->bounds());
  dimming->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  window_->addSubview(dimming);
  EXPECT_EQ(input.pointerShapeAt(middleOf(acting)), PointerShape::Arrow);
  input.pointerDown(middleOf(cell(0)));
  input.pointerUp(middleOf(cell(0)));
  EXPECT_FALSE(table->indexPathForSelectedRow()) << "the dimming layer took the click";
}

}  // namespace
}  // namespace platform::render
