#include "platform/render/host_input.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/render/renderer.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_view.h"
#include "platform/ui/web/laid_out_text.h"
#include "platform/ui/web/web_view.h"
#include "support/wait_for.h"

namespace platform::render {
namespace {

class HostInputTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
  }
  // A line of text where the pointer is over no label.
  static double bodyLine() { return ui::Font::systemFont(HostInput::kBodyTextSize).lineHeight(); }
  // The middle of a view, on the screen.
  static ui::Point middleOfView(const ui::View& view) {
    return view.convertPoint(view.bounds().center(), nullptr);
  }
  // A web page under the bar, 400 points high, of 80 paragraphs "第i段
  // words", loaded (null when it did not load).
  std::shared_ptr<ui::WebView> pageOfParagraphs(const std::string& words) {
    auto web = std::make_shared<ui::WebView>(ui::Rect{0, 64, 320, 400});
    screen->view()->addSubview(web);
    struct Done : ui::WebViewDelegate {
      void webViewDidFinishLoad(ui::WebView&) override { finished = true; }
      bool finished = false;
    };
    auto done = std::make_shared<Done>();
    web->setDelegate(done);
    std::string html = "<html><body>";
    for (int i = 0; i < 80; ++i) html += "<p>第" + std::to_string(i) + "段 " + words + "</p>";
    web->loadHTMLString(html + "</body></html>");
    if (!testsupport::waitFor([&] { return done->finished; })) return nullptr;
    driver.settle();
    return web;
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
  const double lines = HostInput::kWheelRows * bodyLine();
  EXPECT_EQ(outer->contentOffset().y, 3 * lines)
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

// Rows of the heights given, one section.
class SizedRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit SizedRows(std::vector<double> heights) : heights_(std::move(heights)) {}
  int numberOfRowsInSection(ui::TableView&, int) override { return int(heights_.size()); }
  ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("行" + std::to_string(path.row));
    return cell;
  }
  std::optional<double> heightForRowAtIndexPath(ui::TableView&,
                                                const ui::IndexPath& path) override {
    return heights_[size_t(path.row)];
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    chosen.push_back(path.row);
  }
  std::vector<int> chosen;

 private:
  std::vector<double> heights_;
};

// A notch of the wheel moves a list the same way wherever the pointer is:
// three lines of body text over rows of any height (cards, section-sized
// rows), over a label of large text, over no text and in a small text
// view; never further than the list shows at once.
TEST_F(HostInputTest, ANotchMovesThreeLinesWhereverThePointerIs) {
  std::vector<double> mixed;
  for (int i = 0; i < 6; ++i) mixed.insert(mixed.end(), {50, 80, 120});
  auto rows = std::make_shared<SizedRows>(mixed);
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 64, 320, 230});
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->view()->addSubview(table);
  table->reloadData();
  auto cardRows = std::make_shared<SizedRows>(std::vector<double>(10, 200));
  auto cards = std::make_shared<ui::TableView>(ui::Rect{0, 300, 160, 260});
  cards->setDataSource(cardRows);
  cards->setDelegate(cardRows);
  screen->view()->addSubview(cards);
  cards->reloadData();
  auto page = std::make_shared<ui::ScrollView>(ui::Rect{160, 300, 160, 160});
  page->setContentSize({160, 3000});
  auto heading = std::make_shared<ui::Label>(ui::Rect{0, 0, 160, 100});
  heading->setFont(ui::Font::systemFont(30));
  heading->setText("标题");
  page->addSubview(heading);
  screen->view()->addSubview(page);
  auto note = std::make_shared<ui::TextView>(ui::Rect{160, 470, 160, 40});
  note->setEditable(false);
  note->setFont(ui::Font::systemFont(12));
  note->setText(std::string(400, 'x'));
  screen->view()->addSubview(note);
  ui::Application::shared().layoutIfNeeded();
  const double notch = HostInput::kWheelRows * bodyLine();
  const struct {
    const char* what;
    std::shared_ptr<ui::ScrollView> scroll;
    ui::Point at;
    double from;
    double notches;  // away from the person: up the list
    double to;
  } cases[] = {
      {"over rows of mixed heights", table, {160, 100}, 0, -1, notch},
      {"from within a row", table, {160, 100}, 25, -1, 25 + notch},
      {"back up the list", table, {160, 100}, 25 + notch, 1, 25},
      {"two notches", table, {160, 100}, 0, -2, 2 * notch},
      {"over a card taller than the notch", cards, {80, 400}, 0, -1, notch},
      {"over a label of large text", page, {240, 320}, 0, -1, notch},
      {"over no text", page, {240, 440}, 0, -1, notch},
      {"in a text view lower than the notch", note, {240, 490}, 0, -1, 40},
  };
  for (const auto& c : cases) {
    c.scroll->setContentOffset({0, c.from});
    input.wheel(c.at, 0, c.notches, false);
    EXPECT_DOUBLE_EQ(c.scroll->contentOffset().y, c.to) << c.what;
    driver.wait(ui::ScrollView::kWheelRelease + ui::ScrollView::kSettleDuration);
  }
}

// Over a web page the wheel glides: each notch's way is gone over a few
// frames on the run loop's clock, a notch during a glide heads on from where
// the last one aimed, and once it has come to rest nothing is left to run.
TEST_F(HostInputTest, OverAWebPageTheWheelGlides) {
  auto web = pageOfParagraphs("paragraph");
  ASSERT_TRUE(web);
  const auto scroll = web->scrollView();
  ASSERT_TRUE(scroll->scrollsVertically());
  const double notch = HostInput::kWheelRows * bodyLine();

  input.wheel({160, 200}, 0, -1, false);
  EXPECT_EQ(scroll->contentOffset().y, 0) << "no jump";
  EXPECT_TRUE(scroll->isWheelGliding());
  driver.wait(ui::ScrollView::kFrameInterval);
  const double first = scroll->contentOffset().y;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, notch);
  input.wheel({160, 200}, 0, -1, false);
  driver.wait(ui::ScrollView::kWheelGlideDuration / 2);
  EXPECT_GT(scroll->contentOffset().y, first);
  EXPECT_LT(scroll->contentOffset().y, 2 * notch);
  driver.wait(ui::ScrollView::kWheelGlideDuration / 2 + ui::ScrollView::kFrameInterval);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2 * notch) << "both notches' way";
  EXPECT_FALSE(scroll->isWheelGliding());
  driver.settle();
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2 * notch);
  EXPECT_EQ(RunLoop::main().pendingCount(), 0u) << "nothing runs once the glide is over";

  // Elsewhere the list moves at once.
  auto list = std::make_shared<ui::ScrollView>(ui::Rect{0, 470, 320, 90});
  list->setContentSize({320, 1000});
  screen->view()->addSubview(list);
  input.wheel({160, 500}, 0, -1, false);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, notch);
  EXPECT_FALSE(list->isWheelGliding());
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

// Where a text field draws the character `index` of its text: a point on
// the far half of it, where the nearest caret stands after it.
ui::Point farHalfOf(ui::TextField& field, size_t index) {
  const ui::Rect box = field.bounds();
  for (double x = box.minX(); x < box.maxX(); x += 0.5)
    if (field.caretIndexAtPoint({x, box.midY()}) == index + 1)
      return field.convertPoint({x + 0.5, box.midY()}, nullptr);
  ADD_FAILURE() << "no character " << index << " in the field";
  return {};
}

// Ctrl with the arrows moves by words, Ctrl+Backspace and Ctrl+Delete take
// a word away (a step of its own to undo), Shift extends the selection; a
// double click takes the word under the pointer and a triple click the
// line. A secure field shows no words: its word keys take it all.
TEST_F(HostInputTest, WordsAreMovedOverSelectedAndDeletedWithCtrlAndClicks) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{10, 100, 300, 40});
  field->setFont(ui::Font::systemFont(17));
  field->setText("保单 AB-1234 王小明");
  screen->view()->addSubview(field);
  ui::Application::shared().layoutIfNeeded();
  input.pointerDown(farHalfOf(*field, 13));
  input.pointerUp(farHalfOf(*field, 13));
  ASSERT_TRUE(field->isEditing());
  ASSERT_EQ(field->selectedRange(), (ui::TextRange{14, 0}));
  const HostModifiers ctrl{.control = true};
  const HostModifiers ctrlShift{.shift = true, .control = true};
  // 保0 单1 _2 A3 B4 -5 1234 6-9 _10 王11 小12 明13: the words 保单, AB, 1234,
  // 王 and 小明.
  const struct {
    HostKey key;
    HostModifiers modifiers;
    ui::TextRange selected;
    const char* text;  // after the key
  } steps[] = {
      {HostKey::Left, ctrl, {12, 0}, nullptr},
      {HostKey::Left, ctrl, {11, 0}, nullptr},
      {HostKey::Left, ctrl, {6, 0}, nullptr},
      {HostKey::Left, ctrl, {3, 0}, nullptr},
      {HostKey::Right, ctrl, {5, 0}, nullptr},
      {HostKey::Right, ctrlShift, {5, 5}, nullptr},
      {HostKey::Right, ctrl, {12, 0}, nullptr},
      {HostKey::Backspace, ctrl, {11, 0}, "保单 AB-1234 小明"},
      {HostKey::Backspace, ctrl, {6, 0}, "保单 AB-小明"},
      {HostKey::Delete, ctrl, {6, 0}, "保单 AB-"},
      {HostKey::Z, ctrl, {6, 0}, "保单 AB-小明"},
      {HostKey::Left, ctrl, {3, 0}, nullptr},
      {HostKey::Delete, ctrl, {3, 0}, "保单 -小明"},
  };
  for (const auto& step : steps) {
    input.key(step.key, step.modifiers);
    EXPECT_EQ(field->selectedRange(), step.selected) << int(step.key);
    if (step.text) {
      EXPECT_EQ(field->text(), step.text) << int(step.key);
    }
  }

  // Clicks: on the far half of the word's last character, the word itself,
  // not what follows it; three clicks, the whole line.
  field->setText("abc defg");
  ui::Application::shared().layoutIfNeeded();
  const struct {
    size_t character;
    int clicks;
    ui::TextRange selected;
  } clicks[] = {
      {2, 2, {0, 3}},
      {3, 2, {3, 1}},
      {5, 2, {4, 4}},
      {5, 3, {0, 8}},
  };
  for (const auto& c : clicks) {
    const ui::Point at = farHalfOf(*field, c.character);
    input.pointerDown(at, c.clicks);
    input.pointerMoved({at.x + 30, at.y});  // a drag after it keeps the unit
    input.pointerUp({at.x + 30, at.y});
    EXPECT_EQ(field->selectedRange(), c.selected) << c.clicks << " clicks on " << c.character;
  }

  field->setSecureTextEntry(true);
  field->setSelectedRange({5, 0});
  input.key(HostKey::Left, ctrlShift);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 5})) << "to the start at once";
  field->setSelectedRange({5, 0});
  input.key(HostKey::Backspace, ctrl);
  EXPECT_EQ(field->text(), "efg");
}

// The same in a text view: the words of the line and the line itself, as
// far as its line breaks.
TEST_F(HostInputTest, ATextViewSelectsAWordOrALineByClicksAndDeletesWords) {
  auto note = std::make_shared<ui::TextView>(ui::Rect{20, 100, 280, 200});
  note->setFont(ui::Font::systemFont(17));
  note->setText("第一行 first line\nsecond 第二行");
  screen->view()->addSubview(note);
  ui::Application::shared().layoutIfNeeded();
  ui::TextLayout layout(note->text(), note->font(), 280 - 10, 0, ui::LineBreakMode::WordWrap,
                        ui::TextAlignment::Left);
  // The far half of a character, on the screen.
  auto at = [&](size_t character) {
    const std::string& text = note->text();
    const auto box =
        layout.rangeRects(ui::byteOffset(text, character), ui::byteOffset(text, character + 1))
            .front();
    return note->convertPoint({box.x() + box.width() * 0.75 + note->textContainerInset().left,
                               box.midY() + note->textContainerInset().top},
                              nullptr);
  };
  input.pointerDown(at(0));
  input.pointerUp(at(0));
  ASSERT_TRUE(note->isEditing());
  const struct {
    size_t character;
    int clicks;
    ui::TextRange selected;
  } clicks[] = {
      {8, 2, {4, 5}},     // first
      {1, 2, {0, 2}},     // 第一 of 第一行
      {9, 2, {9, 1}},     // the space
      {20, 3, {15, 10}},  // the second line
      {2, 3, {0, 14}},    // the first, without its break
  };
  for (const auto& c : clicks) {
    input.pointerDown(at(c.character), c.clicks);
    input.pointerUp(at(c.character));
    EXPECT_EQ(note->selectedRange(), c.selected) << c.clicks << " clicks on " << c.character;
  }
  // Word keys cross a line break alone: at a line's start, Ctrl+Backspace
  // joins the line to the one above.
  note->setSelectedRange({15, 0});
  input.key(HostKey::Backspace, {.control = true});
  EXPECT_EQ(note->text(), "第一行 first linesecond 第二行");
  input.key(HostKey::Backspace, {.control = true});
  EXPECT_EQ(note->text(), "第一行 first second 第二行");
  input.key(HostKey::Delete, {.control = true});
  EXPECT_EQ(note->text(), "第一行 first  第二行");
}

// The body of a message or a document is text to read: a drag selects it, a
// double click a word and a triple click a line, Ctrl+A all of it and
// Ctrl+C copies the selection; a click elsewhere lets it go. A read-only
// text view is such a body; a label only when made selectable.
TEST_F(HostInputTest, TheTextOfABodyToReadIsSelectedAndCopied) {
  const ui::Font font = ui::Font::systemFont(17);
  auto body = std::make_shared<ui::TextView>(ui::Rect{10, 80, 300, 120});
  body->setEditable(false);
  body->setFont(font);
  body->setText("尊敬的客户 policy AB-1234\n第二行 end");
  auto message = std::make_shared<ui::Label>(ui::Rect{10, 220, 300, 30});
  message->setFont(font);
  message->setText("hello world 王小明");
  message->setSelectable(true);
  auto caption = std::make_shared<ui::Label>(ui::Rect{10, 260, 300, 30});
  caption->setFont(font);
  caption->setText("caption text");
  auto field = std::make_shared<ui::TextField>(ui::Rect{10, 300, 300, 40});
  field->setText("field");
  for (const auto& view : std::vector<ui::ViewPtr>{body, message, caption, field})
    screen->view()->addSubview(view);
  ui::Application::shared().layoutIfNeeded();
  // A point on the character of the first line after `before`.
  auto inBody = [&](const std::string& before) {
    const double x = ui::measureText(before, font).width + 3;
    return body->convertPoint(
        {body->textContainerInset().left + x, body->textContainerInset().top + 5}, nullptr);
  };
  auto inMessage = [&](const std::string& before) {
    return message->convertPoint({ui::measureText(before, font).width + 3, 15}, nullptr);
  };
  auto& pasteboard = ui::Pasteboard::general();
  const struct {
    const char* what;
    ui::Point from, to;
    int clicks;
    std::string selected;
  } cases[] = {
      {"a drag over the body", inBody("尊"), inBody("尊敬的客户 p"), 1, "敬的客户 p"},
      {"a word of letters", inBody("尊敬的客户 p"), {}, 2, "policy"},
      {"one Chinese character", inBody("尊敬"), {}, 2, "的"},
      {"the line", inBody("尊敬的"), {}, 3, "尊敬的客户 policy AB-1234"},
      {"a selectable label's word", inMessage("hello w"), {}, 2, "world"},
      {"a drag over the label", inMessage("hello "), inMessage("hello world 王"), 1, "world 王"},
  };
  for (const auto& c : cases) {
    input.pointerDown(c.from, c.clicks);
    if (c.clicks == 1) input.pointerMoved(c.to);
    input.pointerUp(c.clicks == 1 ? c.to : c.from);
    pasteboard.setString("before");
    input.key(HostKey::C, {.control = true});
    EXPECT_EQ(pasteboard.string(), c.selected) << c.what;
  }
  // Ctrl+A takes the whole of the text last pressed.
  input.key(HostKey::A, {.control = true});
  EXPECT_EQ(message->selectedText(), "hello world 王小明");

  // A click on a caption (not selectable) or the screen lets the selection
  // go and copies nothing; a field edited before a press on a body lets go.
  input.pointerDown(middleOfView(*caption));
  input.pointerUp(middleOfView(*caption));
  EXPECT_EQ(message->selectedText(), "");
  pasteboard.setString("before");
  input.key(HostKey::C, {.control = true});
  EXPECT_EQ(pasteboard.string(), "before");
  input.pointerDown(middleOfView(*field));
  input.pointerUp(middleOfView(*field));
  ASSERT_TRUE(field->isEditing());
  input.pointerDown(inBody("尊敬的客户 p"), 2);
  input.pointerUp(inBody("尊敬的客户 p"));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(body->selectedText(), "policy");
  EXPECT_EQ(input.pointerShapeAt(inBody("尊")), PointerShape::IBeam);
  EXPECT_EQ(input.pointerShapeAt(middleOfView(*caption)), PointerShape::Arrow);
}

// A document's body (a web page) is selected and copied as a message's is:
// a press and drag, a double click (a word) and a triple click (the
// paragraph), wherever the page is scrolled; Ctrl+A takes the whole page;
// the selection is drawn over the page. A press on a link follows it.
TEST_F(HostInputTest, TheTextOfAPageIsSelectedAndCopied) {
  auto web = std::make_shared<ui::WebView>(ui::Rect{0, 64, 320, 400});
  screen->view()->addSubview(web);
  struct Log : ui::WebViewDelegate {
    bool shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                    ui::WebViewNavigationType) override {
      asked.push_back(request.url);
      return request.url != "app://next";
    }
    void webViewDidFinishLoad(ui::WebView&) override { finished = true; }
    std::vector<std::string> asked;
    bool finished = false;
  };
  auto log = std::make_shared<Log>();
  web->setDelegate(log);
  std::string html =
      "<html><body><p>保险条款 first <b>bold</b> words</p><p><a href=\"app://next\">下一页</a></p>";
  for (int i = 0; i < 60; ++i)
    html += "<p>第" + std::to_string(i) + "段 paragraph " + std::to_string(i) + "</p>";
  web->loadHTMLString(html + "</body></html>");
  ASSERT_TRUE(testsupport::waitFor([&] { return log->finished; }));
  driver.settle();
  const auto scroll = web->scrollView();
  const ui::LaidOutText& text = web->document()->text();
  // Just within a word of the page, at its start (or its end), on the
  // screen.
  auto onScreen = [&](const std::string& word, bool last = false) {
    const size_t at = text.text().find(word);
    const size_t from = ui::utf16Length(text.text().substr(0, at));
    const size_t units = ui::utf16Length(word);
    const auto rects = text.rectsIn(
        last ? ui::TextRange{from + units - 1, 1} : ui::TextRange{from, 1}, {0, 0, 1e6, 1e6});
    if (rects.empty()) return ui::Point{};
    const ui::Rect& r = rects.front();
    return scroll->convertPoint({last ? r.maxX() - 1 : r.x() + 1, r.midY()}, nullptr);
  };
  auto& pasteboard = ui::Pasteboard::general();
  auto copied = [&] {
    pasteboard.setString("before");
    input.key(HostKey::C, {.control = true});
    return pasteboard.string();
  };
  const struct {
    const char* what;
    std::string from, to;
    int clicks;
    std::string selected;
  } cases[] = {
      {"a drag across paragraphs", "first", "第0段", 1, "first bold words\n下一页\n"},
      {"a word", "bold", "", 2, "bold"},
      {"a Chinese word", "条款", "", 2, "条款"},
      {"a paragraph", "words", "", 3, "保险条款 first bold words"},
  };
  for (const auto& c : cases) {
    const ui::Point from = onScreen(c.from);
    input.pointerDown(from, c.clicks);
    if (c.clicks == 1) input.pointerMoved(onScreen(c.to));
    input.pointerUp(c.clicks == 1 ? onScreen(c.to) : from);
    EXPECT_EQ(copied(), c.selected) << c.what;
  }
  EXPECT_EQ(input.pointerShapeAt(onScreen("bold")), PointerShape::IBeam);

  // Drawn over the page: the selected word's pixels change, the rest stay.
  auto shot = [] { return snapshotScreen(); };
  const ui::Point word = onScreen("bold"), other = onScreen("first");
  input.pointerDown(word, 2);
  input.pointerUp(word);
  const auto selected = shot();
  input.pointerDown(onScreen("paragraph 1"), 2);
  input.pointerUp(onScreen("paragraph 1"));
  const auto unselected = shot();
  ASSERT_TRUE(selected && unselected);
  const double scale = selected->scale();
  auto pixel = [&](const ui::Image& image, ui::Point p) {
    return image.pixelAt(int(p.x * scale), int(p.y * scale));
  };
  EXPECT_NE(pixel(*selected, {word.x, word.y}), pixel(*unselected, {word.x, word.y}));
  EXPECT_EQ(pixel(*selected, {other.x, other.y}), pixel(*unselected, {other.x, other.y}));

  // Scrolled down the page, a drag takes what shows there now; Ctrl+A the
  // whole page.
  scroll->setContentOffset({0, onScreen("第40段").y - 64 - 100});
  driver.settle();
  const ui::Point start = onScreen("第40段"), end = onScreen("第41段", true);
  ASSERT_GT(start.y, 64);
  ASSERT_LT(end.y, 464);
  input.pointerDown(start);
  input.pointerMoved(end);
  input.pointerUp(end);
  EXPECT_EQ(copied(), "第40段 paragraph 40\n第41段");
  input.key(HostKey::A, {.control = true});
  const std::string all = copied();
  EXPECT_EQ(all.find("保险条款 first"), 0u);
  EXPECT_TRUE(all.ends_with("\n第59段 paragraph 59")) << all;

  // A link is followed, not selected.
  scroll->setContentOffset({0, 0});
  driver.settle();
  input.pointerDown(onScreen("下一页"));
  input.pointerUp(onScreen("下一页"));
  driver.settle();
  EXPECT_EQ(log->asked.back(), "app://next");
  EXPECT_EQ(copied(), "before") << "a click away lets the selection go";
}

// A press-drag selecting a page's text follows the page as it moves under
// the held pointer: a wheel turn moves the page at once and the selection
// ends at what then lies under the pointer; held past the page's bottom (or
// top) edge the pointer scrolls the page on, a step each interval, the
// selection ending at the line on that edge, until the pointer comes back
// inside or the button goes up. Then nothing is left to run.
TEST_F(HostInputTest, ASelectionByDragFollowsTheWheelAndThePageEdge) {
  auto web = pageOfParagraphs("text");
  ASSERT_TRUE(web);
  const auto scroll = web->scrollView();
  const ui::LaidOutText& text = web->document()->text();
  // Each paragraph's first character, in the page.
  std::vector<ui::Rect> starts;
  for (int i = 0; i < 80; ++i) {
    const std::string words = "第" + std::to_string(i) + "段 ";
    const size_t from = ui::utf16Length(text.text().substr(0, text.text().find(words)));
    const auto rects = text.rectsIn({from, 1}, {0, 0, 1e6, 1e6});
    ASSERT_FALSE(rects.empty()) << words;
    starts.push_back(rects.front());
  }
  // The paragraph whose line lies nearest the height y of the screen.
  auto paragraphAt = [&](double y) {
    int nearest = -1;
    double best = 1e9;
    for (int i = 0; i < 80; ++i) {
      const ui::Rect at = scroll->convertRect(starts[i], nullptr);
      const double off = y < at.minY() ? at.minY() - y : y >= at.maxY() ? y - at.maxY() : 0;
      if (off < best) best = off, nearest = i;
    }
    return nearest;
  };
  // The last paragraph the selection reaches.
  auto& pasteboard = ui::Pasteboard::general();
  auto lastSelected = [&] {
    pasteboard.setString("");
    input.key(HostKey::C, {.control = true});
    const std::string copied = pasteboard.string();
    const size_t mark = copied.rfind("第");
    EXPECT_EQ(copied.find("第2段"), 0u) << "the selection left its anchor: " << copied;
    return mark == std::string::npos ? -1 : std::stoi(copied.substr(mark + 3));
  };
  double firstLine = 64;
  while (firstLine < 464 && paragraphAt(firstLine) != 2) firstLine += 1;
  ASSERT_LT(firstLine, 464);
  input.pointerDown({2, firstLine + 2});
  const ui::Point held{300, 300};
  input.pointerMoved(held);
  const int before = paragraphAt(held.y);
  ASSERT_GT(before, 2);
  EXPECT_EQ(lastSelected(), before);

  // The wheel: the page moves at once, the selection with it.
  input.wheel(held, 0, -1, false);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, HostInput::kWheelRows * bodyLine()) << "no glide";
  const int afterWheel = paragraphAt(held.y);
  EXPECT_GT(afterWheel, before);
  EXPECT_EQ(lastSelected(), afterWheel);
  // Resting inside, the page stays.
  const double rest = scroll->contentOffset().y;
  driver.wait(HostInput::kAutoscrollInterval * 3);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, rest);

  // Past the bottom edge: a step each interval, the selection ending at the
  // line on the edge.
  input.pointerMoved({300, 480});
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, rest);
  driver.wait(HostInput::kAutoscrollInterval * 3 + 0.001);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, rest + 3 * HostInput::kAutoscrollStep);
  EXPECT_EQ(lastSelected(), paragraphAt(463));
  // Back inside, the page stays.
  input.pointerMoved(held);
  const double stopped = scroll->contentOffset().y;
  driver.wait(HostInput::kAutoscrollInterval * 3);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, stopped);
  EXPECT_EQ(lastSelected(), paragraphAt(held.y));
  // Over the top edge it scrolls back up; the button going up ends it.
  input.pointerMoved({300, 64});
  driver.wait(HostInput::kAutoscrollInterval * 2 + 0.001);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, stopped - 2 * HostInput::kAutoscrollStep);
  input.pointerUp({300, 64});
  const double released = scroll->contentOffset().y;
  driver.wait(1);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, released) << "the page moved after the button";
  EXPECT_EQ(RunLoop::main().pendingCount(), 0u) << "something runs once the button is up";

  // Without a press the wheel glides as before.
  input.wheel(held, 0, -1, false);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, released);
  EXPECT_TRUE(scroll->isWheelGliding());
}

// A list that pops up over the screen (a drop list, a list panel over a
// dimming) takes the keys: Up and Down mark a row, Return and Space choose
// the marked one as a click does. A list on the screen itself does not, nor
// does a pop-up whose field is being edited.
TEST_F(HostInputTest, AListThatPopsUpTakesUpDownReturnAndSpace) {
  auto rows = std::make_shared<SizedRows>(std::vector<double>(8, 44));
  auto dimming = std::make_shared<ui::View>(screen->view()->bounds());
  dimming->setBackgroundColor(ui::Color::blackColor().withAlpha(0.4));
  auto panel = std::make_shared<ui::View>(ui::Rect{40, 150, 240, 180});
  panel->setBackgroundColor(ui::Color::whiteColor());
  auto list = std::make_shared<ui::TableView>(ui::Rect{0, 0, 240, 132});
  list->setDataSource(rows);
  list->setDelegate(rows);
  panel->addSubview(list);
  auto filter = std::make_shared<ui::TextField>(ui::Rect{0, 140, 240, 40});
  panel->addSubview(filter);
  screen->view()->addSubview(dimming);
  screen->view()->addSubview(panel);
  list->reloadData();
  ui::Application::shared().layoutIfNeeded();
  const struct {
    HostKey key;
    std::optional<int> marked;
    std::vector<int> chosen;
  } steps[] = {
      {HostKey::Return, std::nullopt, {}},  // nothing marked: nothing chosen
      {HostKey::Down, 0, {}},
      {HostKey::Down, 1, {}},
      {HostKey::Up, 0, {}},
      {HostKey::Up, 0, {}},  // stays on the first
      {HostKey::Down, 1, {}},
      {HostKey::Return, 1, {1}},
      {HostKey::Down, 2, {1}},
      {HostKey::Space, 2, {1, 2}},
  };
  for (const auto& step : steps) {
    input.key(step.key, {});
    const auto marked = list->keyRow();
    EXPECT_EQ(marked ? std::optional<int>(marked->row) : std::nullopt, step.marked)
        << int(step.key);
    EXPECT_EQ(rows->chosen, step.chosen) << int(step.key);
  }
  // Down past the rows in sight scrolls the marked row into sight; Up from
  // none marks the last.
  for (int i = 0; i < 6; ++i) input.key(HostKey::Down, {});
  EXPECT_EQ(list->keyRow()->row, 7) << "the last row stays marked";
  EXPECT_GE(list->contentOffset().y + list->bounds().height(),
            list->rectForRowAtIndexPath({0, 7}).maxY());
  list->reloadData();
  input.key(HostKey::Up, {});
  EXPECT_EQ(list->keyRow()->row, 7);

  // The pop-up's own field being edited takes the keys.
  list->setKeyRow(std::nullopt);
  ASSERT_TRUE(filter->becomeFirstResponder());
  input.key(HostKey::Down, {});
  EXPECT_FALSE(list->keyRow());
  filter->resignFirstResponder();

  // Without the dimming the list lies on the screen itself: its rows are
  // not marked.
  dimming->removeFromSuperview();
  ui::Application::shared().layoutIfNeeded();
  input.key(HostKey::Down, {});
  EXPECT_FALSE(list->keyRow());
  EXPECT_EQ(rows->chosen, (std::vector<int>{1, 2}));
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
