#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cctype>
#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_undo.h"
#include "platform/ui/text_words.h"

namespace platform::ui {
namespace {

// The undo history keeps at most its bound of text: the oldest steps go
// first, and a change larger than the bound alone (a huge paste, or a
// typing run grown past it) empties it.
TEST(TextUndoTest, TheHistoryKeepsItsBoundOfText) {
  const size_t third = TextUndo::kMaxBytes / 3 + 1;
  const std::string big(third, 'x');
  TextUndo undo;
  for (size_t i = 0; i < 3; ++i) undo.record(TextUndo::Kind::Other, {i * third, 0}, "", big, {});
  EXPECT_EQ(undo.stepCount(), 2u);
  EXPECT_LE(undo.byteCount(), TextUndo::kMaxBytes);
  ASSERT_TRUE(undo.toUndo());
  EXPECT_EQ(undo.toUndo()->location, 2 * third) << "the newest kept";

  undo.record(TextUndo::Kind::Other, {0, 0}, "", std::string(TextUndo::kMaxBytes + 1, 'y'), {});
  EXPECT_EQ(undo.stepCount(), 0u) << "a change past the bound empties it";
  EXPECT_EQ(undo.byteCount(), 0u);

  // Typed a word at a time, a run past the bound goes the same way.
  for (size_t i = 0; i < 3; ++i) undo.record(TextUndo::Kind::Typing, {i * third, 0}, "", big, {});
  EXPECT_EQ(undo.stepCount(), 0u);
  EXPECT_EQ(undo.byteCount(), 0u);
  undo.record(TextUndo::Kind::Typing, {0, 0}, "", "a", {});
  EXPECT_EQ(undo.stepCount(), 1u) << "and takes changes again";
}

TEST(TextRangeTest, RangesCountUtf16UnitsOfUtf8Text) {
  struct Case {
    const char* text;
    size_t units;
    TextRange last;
  };
  const Case cases[] = {
      {"", 0, {0, 0}},         {"2015", 4, {3, 1}},
      {"张三", 2, {1, 1}},     {"a😀", 3, {1, 2}},  // beyond the basic plane: two units
      {"x\xff", 2, {1, 1}},                        // a stray byte counts one
      {"\xe4\xbd", 2, {1, 1}},                     // a cut sequence: its bytes one by one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(lastCharacterRange(c.text), c.last) << c.text;
  }
  EXPECT_EQ(replacingRange("张三丰", {1, 1}, "小"), "张小丰");
  EXPECT_EQ(replacingRange("a😀b", {1, 2}, ""), "ab");
  EXPECT_EQ(replacingRange("abc", {2, 10}, "Z"), "abZ") << "a range past the end is cut";
  EXPECT_EQ(replacingRange("abc", {9, 0}, "!"), "abc!");
  EXPECT_EQ(splitCharacters("1张😀"), (std::vector<std::string>{"1", "张", "😀"}));
}

// Where the word keys and a double or triple click go in a text of Chinese,
// Latin letters, digits, punctuation, an emoji and full-width letters: a
// run of letters and digits is a word, and Chinese is cut into the words a
// reader sees (保单, 王 小明, 第二 行).
TEST(TextWordsTest, WordsAreRunsOfLettersAndDigitsOrChineseWords) {
  // 保单 AB-1234，王小明 is_here 😀 Ｘ９ / 第二行, in UTF-16 units:
  // 保0 单1 _2 A3 B4 -5 1234 6-9 ，10 王11 小12 明13 _14 is_here 15-21 _22
  // 😀23-24 _25 Ｘ26 ９27 \n28 第29 二30 行31, 32 units.
  const std::string text = "保单 AB-1234，王小明 is_here 😀 Ｘ９\n第二行";
  ASSERT_EQ(utf16Length(text), 32u);
  const struct {
    size_t caret, right, left;
  } moves[] = {
      {0, 2, 0},    {1, 2, 0},    {2, 5, 0},    {3, 5, 0},    {5, 10, 3},   {6, 10, 3},
      {10, 12, 6},  {11, 12, 6},  {13, 14, 12}, {14, 22, 12}, {15, 22, 12}, {18, 22, 15},
      {22, 28, 15}, {26, 28, 15}, {28, 29, 26}, {29, 31, 28}, {31, 32, 29}, {32, 32, 31},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(wordEndAfter(text, m.caret), m.right) << "Ctrl+Right from " << m.caret;
    EXPECT_EQ(wordStartBefore(text, m.caret), m.left) << "Ctrl+Left from " << m.caret;
  }
  const struct {
    size_t at;
    TextRange word, line;
  } clicks[] = {
      {4, {3, 2}, {0, 28}},    // a Latin word
      {5, {5, 1}, {0, 28}},    // a mark alone
      {7, {6, 4}, {0, 28}},    // digits
      {12, {12, 2}, {0, 28}},  // a Chinese word: 小明 of 王小明
      {11, {11, 1}, {0, 28}},  // and 王 alone
      {2, {2, 1}, {0, 28}},    // a space
      {17, {15, 7}, {0, 28}},  // the underscore within a word
      {23, {23, 2}, {0, 28}},  // an emoji, two units
      {27, {26, 2}, {0, 28}},  // full-width letters and digits
      {28, {28, 1}, {0, 28}},  // the line break itself
      {30, {29, 2}, {29, 3}},  // the second line: 第二 of 第二行
      {32, {32, 0}, {29, 3}},  // the end
  };
  for (const auto& c : clicks) {
    EXPECT_EQ(wordAt(text, c.at), c.word) << "double click at " << c.at;
    EXPECT_EQ(lineAround(text, c.at), c.line) << "triple click at " << c.at;
  }
  EXPECT_EQ(wordAt("a   b", 2), (TextRange{1, 3})) << "a run of spaces";
  // Spaces and marks are passed over only within a line: a line break is
  // crossed alone, as the step at the line's end or start.
  EXPECT_EQ(wordEndAfter("ab  \n  cd", 2), 4u);
  EXPECT_EQ(wordEndAfter("ab  \n  cd", 4), 5u);
  EXPECT_EQ(wordStartBefore("ab  \n  cd", 7), 5u);
  EXPECT_EQ(wordStartBefore("ab  \n  cd", 5), 4u);
  EXPECT_EQ(wordStartBefore("", 0), 0u);
  EXPECT_EQ(wordEndAfter("", 0), 0u);
}

// Records what a field asks and tells; limits the text's length as forms do.
class FieldLog : public TextFieldDelegate {
 public:
  bool textFieldShouldBeginEditing(TextField&) override {
    note("shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    note("shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
  bool shouldChangeCharactersInRange(TextField& field, TextRange range,
                                     const std::string& replacement) override {
    ranges.push_back(range);
    const size_t length = utf16Length(field.text()) - range.length + utf16Length(replacement);
    return length <= maxLength;
  }
  bool textFieldShouldReturn(TextField&) override {
    note("shouldReturn");
    return true;
  }
  bool textFieldShouldClear(TextField&) override {
    note("shouldClear");
    return true;
  }
  void note(const std::string& word) { log += log.empty() ? word : " " + word; }

  std::string log;
  std::vector<TextRange> ranges;
  size_t maxLength = 100;
  bool allowBegin = true;
  bool allowEnd = true;
};

class TextInputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    year = std::make_shared<TextField>(Rect{20, 100, 200, 40});
    name = std::make_shared<TextField>(Rect{20, 160, 200, 40});
    yearLog = std::make_shared<FieldLog>();
    nameLog = std::make_shared<FieldLog>();
    year->setDelegate(yearLog);
    name->setDelegate(nameLog);
    year->setKeyboardType(KeyboardType::NumberPad);
    screen->view()->addSubview(year);
    screen->view()->addSubview(name);
    for (const char* n : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                          kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
      NotificationCenter::defaultCenter().addObserver(this, n, [this](const Notification& note) {
        keyboardLog.push_back(note.name);
        lastEnd = std::any_cast<Rect>(note.userInfo.at(kKeyboardFrameEndKey));
        lastBegin = std::any_cast<Rect>(note.userInfo.at(kKeyboardFrameBeginKey));
      });
    }
  }
  void TearDown() override {
    NotificationCenter::defaultCenter().removeObserver(this);
    UiTest::TearDown();
  }

  std::shared_ptr<ViewController> screen;
  std::shared_ptr<TextField> year, name;
  std::shared_ptr<FieldLog> yearLog, nameLog;
  std::vector<std::string> keyboardLog;
  Rect lastBegin, lastEnd;
};

TEST_F(TextInputTest, TypingGoesThroughTheDelegateCharacterByCharacter) {
  yearLog->maxLength = 4;
  int changes = 0, notified = 0;
  year->addAction(kControlEventEditingChanged, [&](Control&) { ++changes; });
  NotificationCenter::defaultCenter().addObserver(
      this, kTextFieldTextDidChangeNotification, [&](const Notification& n) {
        if (std::any_cast<TextField*>(n.object) == year.get()) ++notified;
      });

  ASSERT_TRUE(driver.typeInto(year, "20155"));
  EXPECT_EQ(year->text(), "2015") << "the fifth digit is refused";
  EXPECT_EQ(yearLog->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(notified, 4);
  EXPECT_TRUE(year->isEditing());
  EXPECT_EQ(yearLog->log, "shouldBegin didBegin");

  driver.deleteBackward();
  EXPECT_EQ(year->text(), "201");
  EXPECT_EQ(yearLog->ranges.back(), (TextRange{3, 1}));

  // Setting the text in code asks nothing and sends nothing.
  year->setText("1999");
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(yearLog->ranges.size(), 6u);

  // Chinese text counts one unit a character.
  ASSERT_TRUE(driver.typeInto(name, "王小明"));
  EXPECT_EQ(nameLog->ranges.back(), (TextRange{2, 0}));
  EXPECT_EQ(name->text(), "王小明");
}

// What the person typed is work to keep; text set in code, an emptied
// field and a search's words are not.
TEST_F(TextInputTest, OnlyThePersonsOwnTextIsTypedWork) {
  name->setText("王小明");
  EXPECT_FALSE(name->holdsTypedText()) << "set in code";
  ASSERT_TRUE(driver.typeInto(name, "丰"));
  EXPECT_TRUE(name->holdsTypedText());
  // A screen that reformats the text while it is typed keeps it typed.
  name->setText("王小明丰 ");
  EXPECT_TRUE(name->holdsTypedText());
  for (int i = 0; i < 2; ++i) driver.deleteBackward();
  EXPECT_FALSE(name->holdsTypedText()) << "typed back to what was set";
  for (int i = 0; i < 3; ++i) driver.deleteBackward();
  EXPECT_FALSE(name->holdsTypedText()) << "emptied";
  driver.typeInto(name, "李");
  name->resignFirstResponder();
  EXPECT_TRUE(name->holdsTypedText());
  name->setText("");
  EXPECT_FALSE(name->holdsTypedText()) << "cleared in code";

  year->setReturnKeyType(ReturnKeyType::Search);
  ASSERT_TRUE(driver.typeInto(year, "2015"));
  EXPECT_FALSE(year->holdsTypedText()) << "a search's words";

  auto note = std::make_shared<TextView>(Rect{20, 220, 200, 80});
  screen->view()->addSubview(note);
  note->setText("说明");
  EXPECT_FALSE(note->holdsTypedText());
  ASSERT_TRUE(driver.typeInto(note, "一"));
  EXPECT_TRUE(note->holdsTypedText());
}

TEST_F(TextInputTest, TheKeyboardComesAndGoesWithItsNotifications) {
  const Rect shown{0, 568 - 216, 320, 216}, hidden{0, 568, 320, 216};
  driver.tap(year);
  EXPECT_TRUE(year->isFirstResponder());
  EXPECT_EQ(keyboardLog, (std::vector<std::string>{kKeyboardWillShowNotification}));
  EXPECT_EQ(lastBegin, hidden);
  EXPECT_EQ(lastEnd, shown);
  driver.wait(Keyboard::kAnimationDuration);
  EXPECT_EQ(keyboardLog.back(), kKeyboardDidShowNotification);
  EXPECT_TRUE(Keyboard::shared().isVisible());
  EXPECT_EQ(Keyboard::shared().view()->type(), KeyboardType::NumberPad);

  // Moving to another field shows the keyboard again, with its keys, and
  // never hides it in between.
  keyboardLog.clear();
  driver.tap(name);
  EXPECT_EQ(yearLog->log, "shouldBegin didBegin shouldEnd didEnd");
  EXPECT_EQ(keyboardLog, (std::vector<std::string>{kKeyboardWillShowNotification}));
  EXPECT_EQ(lastBegin, shown);
  EXPECT_EQ(Keyboard::shared().view()->type(), KeyboardType::Default);
  driver.wait(Keyboard::kAnimationDuration);

  keyboardLog.clear();
  EXPECT_TRUE(screen->view()->endEditing(false));
  EXPECT_FALSE(name->isEditing());
  EXPECT_EQ(keyboardLog, (std::vector<std::string>{kKeyboardWillHideNotification}));
  EXPECT_EQ(lastEnd, hidden);
  driver.wait(Keyboard::kAnimationDuration);
  EXPECT_EQ(keyboardLog.back(), kKeyboardDidHideNotification);
  EXPECT_TRUE(Keyboard::shared().window()->isHidden());
  EXPECT_FALSE(driver.typeText("x")) << "nothing takes keys now";
}

TEST_F(TextInputTest, DelegatesCanRefuseToBeginOrToEndEditing) {
  yearLog->allowBegin = false;
  driver.tap(year);
  EXPECT_FALSE(year->isEditing());
  EXPECT_TRUE(keyboardLog.empty());

  driver.tap(name);
  nameLog->allowEnd = false;
  yearLog->allowBegin = true;
  driver.tap(year);
  EXPECT_TRUE(name->isEditing()) << "the name field keeps the keyboard";
  EXPECT_FALSE(year->isEditing());
  EXPECT_FALSE(screen->view()->endEditing(false));
  EXPECT_TRUE(screen->view()->endEditing(true)) << "forced: the delegate is not asked";
  EXPECT_FALSE(name->isEditing());
  EXPECT_EQ(nameLog->log, "shouldBegin didBegin shouldEnd shouldEnd didEnd");

  // A field that leaves the screen stops editing; a disabled one never starts.
  nameLog->allowEnd = true;
  driver.tap(name);
  name->removeFromSuperview();
  EXPECT_FALSE(name->isEditing());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  year->setEnabled(false);
  driver.tap(year);
  EXPECT_FALSE(year->isEditing());
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndEndsEditingWhenTheFieldSaysSo) {
  driver.typeInto(name, "abc");
  ASSERT_TRUE(driver.pressReturn());
  EXPECT_EQ(nameLog->log, "shouldBegin didBegin shouldReturn");
  EXPECT_TRUE(name->isEditing()) << "no action for the end on exit";
  EXPECT_EQ(name->text(), "abc");

  int exits = 0;
  name->addAction(kControlEventEditingDidEndOnExit, [&](Control&) { ++exits; });
  driver.pressReturn();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(name->isEditing());

  // The return key of the keyboard, titled by the field's return key type.
  name->setReturnKeyType(ReturnKeyType::Done);
  driver.tap(name);
  ASSERT_TRUE(driver.tapKey("完成"));
  EXPECT_EQ(exits, 2);
  EXPECT_FALSE(name->isEditing());
}

TEST_F(TextInputTest, KeysTypeIntoTheFieldAndExtraKeysCanBeAddedToTheNumberPad) {
  driver.tap(year);
  driver.wait(Keyboard::kAnimationDuration);
  auto pad = Keyboard::shared().view();
  ASSERT_TRUE(driver.tapKey("1"));
  ASSERT_TRUE(driver.tapKey("9"));
  EXPECT_EQ(year->text(), "19");
  ASSERT_TRUE(driver.tapKey(KeyboardView::kDeleteKey));
  EXPECT_EQ(year->text(), "1");
  EXPECT_EQ(pad->keyWithTitle("0")->frame(), (Rect{106, 163, 107, 53}));
  for (auto& key : pad->keys())
    EXPECT_FALSE(key->frame().intersects({0, 163, 105, 53})) << "the bottom-left key is free";

  // A form's own keys on the keyboard's view: one in the empty corner and
  // one standing above the keyboard's top edge.
  auto x = std::make_shared<Button>(Rect{0, 163, 105, 55});
  x->setTitle("X");
  x->addAction(kControlEventTouchUpInside, [&](Control&) { year->setText(year->text() + "X"); });
  auto done = std::make_shared<Button>(Rect{280, -30, 35, 30});
  done->addAction(kControlEventTouchUpInside, [&](Control&) { year->resignFirstResponder(); });
  pad->addSubview(x);
  pad->addSubview(done);
  EXPECT_TRUE(driver.tap(x));
  EXPECT_EQ(year->text(), "1X");
  EXPECT_TRUE(driver.tap(done));
  EXPECT_FALSE(year->isEditing());
  x->removeFromSuperview();
  done->removeFromSuperview();

  // The letter keyboard: keys, shift, and a switch to the numbers.
  driver.tap(name);
  ASSERT_TRUE(driver.tapKey(KeyboardView::kShiftKey));
  ASSERT_TRUE(driver.tapKey("H"));
  ASSERT_TRUE(driver.tapKey("i"));
  ASSERT_TRUE(driver.tapKey(KeyboardView::kNumbersKey));
  ASSERT_TRUE(driver.tapKey("7"));
  EXPECT_EQ(name->text(), "Hi7");
  EXPECT_EQ(Keyboard::shared().view()->keyWithTitle("换行")->frame(), (Rect{243, 174, 74, 38}));
}

// The device is set to simplified Chinese: the keyboard's words are its.
TEST_F(TextInputTest, TheKeyboardSpeaksTheDeviceLanguage) {
  const std::pair<ReturnKeyType, const char*> returnKeys[] = {
      {ReturnKeyType::Default, "换行"}, {ReturnKeyType::Done, "完成"},
      {ReturnKeyType::Next, "下一项"},  {ReturnKeyType::Search, "搜索"},
      {ReturnKeyType::Send, "发送"},    {ReturnKeyType::Go, "前往"},
  };
  for (const auto& [type, title] : returnKeys) {
    SCOPED_TRACE(title);
    name->setReturnKeyType(type);
    driver.tap(name);
    auto keys = Keyboard::shared().view();
    ASSERT_TRUE(keys->keyWithTitle(title));
    EXPECT_TRUE(keys->keyWithTitle("空格"));
    for (const auto& key : keys->keys()) {
      const std::string shown = key->currentTitle();
      EXPECT_TRUE(shown.size() <= 1 || shown == KeyboardView::kNumbersKey ||
                  !std::all_of(shown.begin(), shown.end(),
                               [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          << "an English word on a key: " << shown;
    }
    name->resignFirstResponder();
  }
}

TEST_F(TextInputTest, ClearButtonPlaceholderAndSecureEntry) {
  name->setPlaceholder("请输入");
  name->setClearButtonMode(TextFieldViewMode::WhileEditing);
  EXPECT_EQ(name->displayedText(), "请输入");
  driver.typeInto(name, "abc");
  auto clear = name->clearButton();
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->frame(), (Rect{200 - 5 - 19, (40 - 19) / 2.0, 19, 19}));
  EXPECT_LT(name->textRectForBounds(name->bounds()).maxX(), clear->frame().minX() + 0.5);
  int changes = 0;
  name->addAction(kControlEventEditingChanged, [&](Control&) { ++changes; });
  driver.tap(clear);
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(changes, 1);
  EXPECT_NE(nameLog->log.find("shouldClear"), std::string::npos);
  EXPECT_EQ(name->clearButton(), nullptr) << "nothing left to clear";

  name->setSecureTextEntry(true);
  driver.typeText("pw1");
  EXPECT_EQ(name->text(), "pw1");
  EXPECT_EQ(name->displayedText(), "•••");

  // A left view pushes the text to its right.
  auto icon = std::make_shared<View>(Rect{0, 0, 30, 20});
  name->setLeftView(icon);
  name->setLeftViewMode(TextFieldViewMode::Always);
  EXPECT_EQ(name->textRectForBounds(name->bounds()).x(), 30);
  EXPECT_EQ(name->leftViewRectForBounds(name->bounds()), (Rect{0, 10, 30, 20}));
}

// Ends editing on the return key, as feedback forms do.
class NoteLog : public TextViewDelegate {
 public:
  bool shouldChangeTextInRange(TextView& view, TextRange, const std::string& text) override {
    if (text != "\n") return true;
    view.resignFirstResponder();
    return false;
  }
  void textViewDidChange(TextView& view) override { changes.push_back(view.text()); }
  std::vector<std::string> changes;
};

TEST_F(TextInputTest, ATextViewWrapsAndGrowsAndItsDelegateMayTakeTheReturnKey) {
  auto note = std::make_shared<TextView>(Rect{20, 220, 200, 100});
  screen->view()->addSubview(note);
  driver.typeInto(note, "line");
  EXPECT_EQ(note->text(), "line");
  EXPECT_TRUE(Keyboard::shared().isVisible());
  driver.pressReturn();
  EXPECT_EQ(note->text(), "line\n") << "without a delegate the return key is a new line";
  const double before = note->contentSize().height;
  driver.typeText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  EXPECT_GT(note->contentSize().height, before) << "the text wrapped";

  auto log = std::make_shared<NoteLog>();
  note->setDelegate(log);
  driver.typeText("!");
  driver.pressReturn();
  EXPECT_FALSE(note->isEditing());
  EXPECT_EQ(log->changes.size(), 1u);
  EXPECT_EQ(note->text().back(), '!');
}

TEST_F(TextInputTest, EveryLineOfALinkThatWrapsOpensIt) {
  const std::string url = "http://www.example.com/a/long/road/to/the/page/of/thanks";
  auto text = std::make_shared<TextView>(Rect{20, 220, 200, 200});
  text->setEditable(false);
  text->setText("谢谢：" + url + " 以上");
  text->setDataDetectorTypes(kDataDetectorTypeAll);
  screen->view()->addSubview(text);
  Application::shared().layoutIfNeeded();
  ASSERT_EQ(text->detectedData().size(), 1u);
  const auto& data = text->detectedData().front();
  TextLayout layout(text->text(), text->font(),
                    200 - text->textContainerInset().left - text->textContainerInset().right, 0,
                    LineBreakMode::WordWrap, TextAlignment::Left);
  const auto lines = layout.rangeRects(data.begin, data.end);
  ASSERT_GE(lines.size(), 2u) << "the link wraps";
  size_t opened = Application::shared().openedURLs().size();
  for (const Rect& line : lines) {
    // The middle of each of the link's lines, on the screen.
    const Point middle = text->convertPoint({line.midX() + text->textContainerInset().left,
                                             line.midY() + text->textContainerInset().top},
                                            nullptr);
    ASSERT_TRUE(driver.tapAt(middle));
    driver.wait(1);
    ASSERT_EQ(Application::shared().openedURLs().size(), ++opened) << line.y();
    EXPECT_EQ(Application::shared().openedURLs().back(), url);
  }
  // The text after the link is no part of it.
  const auto after = layout.rangeRects(data.end + 1, text->text().size());
  ASSERT_FALSE(after.empty());
  driver.tapAt(text->convertPoint({after.back().maxX() + text->textContainerInset().left - 2,
                                   after.back().midY() + text->textContainerInset().top},
                                  nullptr));
  driver.wait(1);
  EXPECT_EQ(Application::shared().openedURLs().size(), opened);
}

}  // namespace
}  // namespace platform::ui
