/*
 * Checks the extra keys and buttons that AppUserSettings puts on the on-screen keyboard, and the
 * geometry of a few text fields and a label with a line through it. Tapping a field of the form
 * makes its delegate record that field and a key type in AppUserSettings; when the keyboard has
 * appeared, the extras are built from that recording, and the tests look them up by tag. The
 * recording and the registration are static state, so the fixture resets them around each test.
 * The last two tests need neither the keyboard nor the fixture.
 */
#include <gtest/gtest.h>

#include <map>

#include "kit/add_text_field.h"
#include "kit/app_user_settings.h"
#include "kit/more_special_field.h"
#include "kit/my_text_filed.h"
#include "kit/public_lable.h"
#include "kit_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/keyboard.h"
#include "support/log_sink_guard.h"

namespace {

using namespace platform::ui;

// A form as the premium forms use the helper: each field records itself
// with its key type as it is about to start editing.
struct Form : kittest::HostScreen, TextFieldDelegate {
  // Keyed by address only; the map does not keep a field alive, and an entry stays behind when its
  // field is removed.
  std::map<TextField*, int32_t> keyTypes;
  std::shared_ptr<TextField> addField(const Rect& frame, KeyboardType keyboard, int32_t keyType) {
    auto field = std::make_shared<TextField>(frame);
    field->setKeyboardType(keyboard);
    field->setBorderStyle(TextBorderStyle::Line);
    // sharedAs needs the form to be owned by a shared_ptr already, which the fixture's make_shared
    // sees to.
    field->setDelegate(sharedAs<Form>());
    keyTypes[field.get()] = keyType;
    view()->addSubview(field);
    return field;
  }
  bool textFieldShouldBeginEditing(TextField& field) override {
    // This runs before the keyboard shows, so the recording is ready when the extras are built.
    // The subscript gives 0, which adds no key, for a field that has no entry.
    AppUserSettings::SetCurrentActivityField(field.sharedAs<TextField>(), keyTypes[&field]);
    return true;
  }
};

class InputHelpersTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AppUserSettings::resetForTesting();
    showWindow(form);
    AppUserSettings::REGISTERKEYBOARDEVENT();
    AppUserSettings::REGISTERKEYBOARDEVENT();  // the forms register again on every appearance
  }
  void TearDown() override {
    // Drops the static recording and registration before the base class tears down, so that
    // nothing carries over into the next test.
    AppUserSettings::resetForTesting();
    UiTest::TearDown();
  }
  // Taps the field and waits for the keyboard to have appeared.
  void edit(const std::shared_ptr<TextField>& field) {
    // A failed assertion in here leaves only this helper; the calling test goes on with its next
    // line.
    ASSERT_TRUE(driver.tap(field)) << driver.dump();
    // The extras are added on the did-show notification, so looking for them before the animation
    // is over would find nothing.
    driver.wait(Keyboard::kAnimationDuration);
    ASSERT_TRUE(field->isEditing());
  }
  // Searches only the direct subviews of the keyboard's view, and gives null when no view has the
  // tag or the first that has it is not a button. A button placed on the keyboard's window is not
  // found here.
  std::shared_ptr<Button> added(int64_t tag) const {
    for (const auto& v : Keyboard::shared().view()->subviews())
      if (v->tag() == tag) return std::dynamic_pointer_cast<Button>(v);
    return nullptr;
  }
  std::shared_ptr<Form> form = std::make_shared<Form>();
};

TEST_F(InputHelpersTest, TheExtraKeyAndTheHideButtonStandOnTheNumberPad) {
  auto field = form->addField({20, 100, 200, 40}, KeyboardType::NumberPad, 1);
  field->setText("123");
  edit(field);
  // SetUp registered twice, yet one observer may remain; a second would handle each showing again.
  EXPECT_EQ(
      platform::NotificationCenter::defaultCenter().observerCount(kKeyboardDidShowNotification),
      1u);
  auto key = added(AppUserSettings::kKeyTag);
  ASSERT_TRUE(key) << driver.dump();  // registered twice, still there
  EXPECT_EQ(key->currentTitle(), "X");
  EXPECT_EQ(key->frame(), (Rect{0, 163, 105, 55}));
  EXPECT_EQ(key->currentTitleColor(), Color::rgb(81, 88, 104));
  auto hide = added(AppUserSettings::kTopButtonTag);
  ASSERT_TRUE(hide);
  EXPECT_EQ(hide->frame(), (Rect{275, -28, 40, 28}));  // on the top edge, 5 from the right
  // The field was recorded with key type 1, but the showing has used it up and set it back to 0.
  EXPECT_EQ(AppUserSettings::currentKeyType(), 0);

  auto shot = platform::render::snapshotScreen();
  ASSERT_TRUE(shot);
  kittest::keepSnapshot(*shot, "kit-number-pad-keys.png");

  ASSERT_TRUE(driver.tap(key));
  ASSERT_TRUE(driver.tap(key));
  EXPECT_EQ(field->text(), "123XX");
  EXPECT_TRUE(field->isEditing());

  // The hide button ends editing; the keys go with the keyboard.
  ASSERT_TRUE(driver.tap(hide));
  // There is no wait before these checks: editing, the recording and both added buttons must be
  // gone at once, not after the keyboard's animation.
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(AppUserSettings::CURRENTACTIVITYFIELD());
  EXPECT_FALSE(added(AppUserSettings::kKeyTag));
  EXPECT_FALSE(added(AppUserSettings::kTopButtonTag));
}

TEST_F(InputHelpersTest, EachKeyTypeAddsItsKey) {
  struct Case {
    KeyboardType keyboard;
    int32_t keyType;
    // Empty when no extra key is expected; the frame is then not compared.
    std::optional<std::string> title;
    Rect frame;
  };
  const Case cases[] = {
      {KeyboardType::NumberPad, 2, ".", {0, 163, 105, 55}},
      {KeyboardType::NumberPad, 6, "-", {0, 163, 105, 55}},
      {KeyboardType::NumberPad, 3, "完成", {0, 163, 105, 55}},
      {KeyboardType::Default, 3, std::nullopt, {}},
      {KeyboardType::NumberPad, 4, "下一项", {0, 163, 105, 55}},
      {KeyboardType::Default, 4, "下一项", {243, 174, 74, 38}},
      {KeyboardType::NumberPad, 0, std::nullopt, {}},
      {KeyboardType::NumberPad, 7, std::nullopt, {}},
  };
  // Each round puts a new field in the same place, so the previous one must have ended editing and
  // left the view, or the next tap and showing would not be its own.
  for (const auto& c : cases) {
    auto field = form->addField({20, 100, 200, 40}, c.keyboard, c.keyType);
    field->setText("12");
    edit(field);
    auto key = added(AppUserSettings::kKeyTag);
    // The hide button does not depend on the key type: it is expected even for types 0 and 7,
    // which add no key.
    EXPECT_TRUE(added(AppUserSettings::kTopButtonTag)) << c.keyType;
    // Checks presence both ways, so the title can be read below whenever there is a key. A
    // mismatch ends the whole test, not just this round.
    ASSERT_EQ(key != nullptr, c.title.has_value()) << "key type " << c.keyType;
    if (key) {
      EXPECT_EQ(key->currentTitle(), *c.title);
      EXPECT_EQ(key->frame(), c.frame);
      if (*c.title == "完成") {
        driver.tap(key);
        EXPECT_FALSE(field->isEditing());
      } else if (*c.title == "下一项") {
        driver.tap(key);  // no next field recorded: nothing happens
        EXPECT_TRUE(field->isEditing());
        EXPECT_EQ(field->text(), "12");
      } else {
        driver.tap(key);
        // The remaining keys type their own title after the text: "12" becomes "12." for type 2
        // and "12-" for type 6.
        EXPECT_EQ(field->text(), "12" + *c.title);
      }
    }
    field->resignFirstResponder();
    driver.wait(Keyboard::kAnimationDuration);
    field->removeFromSuperview();
  }
}

TEST_F(InputHelpersTest, TheAttachmentButtonStandsAboveTheKeyboardAndEndsEditing) {
  auto field = form->addField({20, 100, 200, 40}, KeyboardType::PhonePad, 5);
  edit(field);
  // This button has the same tag as the hide button, so its superview tells them apart: it stands
  // on the keyboard's window, where added() does not look.
  auto attachment = driver.find<Button>([](const Button& b) {
    return b.tag() == AppUserSettings::kTopButtonTag &&
           b.superview() == Keyboard::shared().window();
  });
  ASSERT_TRUE(attachment) << driver.dump();
  // 310 less the picture's width from the left, its lower edge 10 above the keys.
  const Rect keys = Keyboard::shared().shownFrame();
  // The 38 is the button's height of 28 plus the gap of 10; x comes to 230.
  EXPECT_EQ(attachment->frame(), (Rect{310 - 80, keys.y() - 38, 40, 28}));
  ASSERT_TRUE(driver.tap(attachment));
  EXPECT_FALSE(field->isEditing());
  driver.wait(Keyboard::kAnimationDuration);
  EXPECT_FALSE(attachment->superview());
}

// A field recorded by a form whose screen is still on the stack gives the
// next screen's own field no hide button: it would end nothing there.
TEST_F(InputHelpersTest, TheHideButtonStandsOnlyForTheRecordedFieldBeingEdited) {
  auto recorded = form->addField({20, 100, 200, 40}, KeyboardType::NumberPad, 0);
  edit(recorded);
  EXPECT_TRUE(added(AppUserSettings::kTopButtonTag));
  // Ending editing directly, not through doneButton, leaves the recording in place, so the button
  // missing below is due to the recorded field no longer being edited.
  recorded->resignFirstResponder();
  driver.wait(Keyboard::kAnimationDuration);
  auto code = std::make_shared<TextField>(Rect{20, 160, 200, 40});  // records nothing
  form->view()->addSubview(code);
  edit(code);
  EXPECT_FALSE(added(AppUserSettings::kTopButtonTag));
}

TEST_F(InputHelpersTest, AKeyTypeServesOnlyTheNextShowing) {
  auto first = form->addField({20, 100, 200, 40}, KeyboardType::NumberPad, 0);
  auto second = std::make_shared<TextField>(Rect{20, 160, 200, 40});  // records nothing
  second->setKeyboardType(KeyboardType::NumberPad);
  form->view()->addSubview(second);
  edit(first);
  EXPECT_FALSE(added(AppUserSettings::kKeyTag));
  // Recorded while the keyboard is up: nothing changes until it shows again.
  AppUserSettings::SetCurrentActivityField(first, 1);
  EXPECT_FALSE(added(AppUserSettings::kKeyTag));
  // The second field has no delegate, so it does not overwrite the recording of the first field
  // with type 1 made just above.
  edit(second);  // moving to another field shows the keyboard again
  auto key = added(AppUserSettings::kKeyTag);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->currentTitle(), "X");
  driver.tap(key);  // types into the recorded field
  EXPECT_EQ(first->text(), "X");
  EXPECT_EQ(second->text(), "");

  // After the done action no field is recorded: the next showing without a
  // new recording gets no hide button.
  AppUserSettings::doneButton();
  driver.wait(Keyboard::kAnimationDuration);
  form->keyTypes.clear();
  auto plain = std::make_shared<TextField>(Rect{20, 220, 200, 40});
  form->view()->addSubview(plain);
  edit(plain);
  EXPECT_FALSE(added(AppUserSettings::kTopButtonTag));

  // Unregistered: nothing is added any more.
  AppUserSettings::removeREGISTERKEYBOARDEVENT();
  plain->resignFirstResponder();
  driver.wait(Keyboard::kAnimationDuration);
  AppUserSettings::SetCurrentActivityField(first, 1);
  // The tap below makes the delegate record again from this map. Without this entry it would
  // record type 0, and the key would be missing even if the observer were still registered.
  form->keyTypes[first.get()] = 1;
  edit(first);
  EXPECT_FALSE(added(AppUserSettings::kKeyTag));
}

TEST_F(InputHelpersTest, TheLogNamesTheFieldButNeverItsText) {
  std::vector<std::string> lines;
  // The sink writes into lines by reference, so lines is declared first and outlives the guard.
  testsupport::LogSinkGuard logSink([&](const std::string& line) { lines.push_back(line); });
  auto field = form->addField({20, 100, 200, 40}, KeyboardType::NumberPad, 1);
  field->setText("11010519491231002");
  edit(field);
  driver.tap(added(AppUserSettings::kKeyTag));
  AppUserSettings::commit();
  logSink.end();
  // Without any captured line the loop below would pass without checking anything.
  ASSERT_FALSE(lines.empty());
  // Looking for just the first ten characters also catches a line that holds the text cut short.
  for (const auto& line : lines) EXPECT_EQ(line.find("1101051949"), std::string::npos) << line;
}

TEST(TextFieldInsetsTest, MYTextFiledAndMoreSpecialField) {
  MYTextFiled field(Rect{0, 0, 200, 40});
  const Rect bounds{0, 0, 200, 40};
  // The inset moves the left edge and takes the same amount off the width, 200 - 8 = 192, so the
  // right edge stays at 200.
  EXPECT_EQ(field.textRectForBounds(bounds), (Rect{8, 0, 192, 40}));
  field.setTapp(30);
  EXPECT_EQ(field.textRectForBounds(bounds), (Rect{30, 0, 170, 40}));
  EXPECT_EQ(field.editingRectForBounds(bounds), (Rect{30, 0, 170, 40}));

  MoreSpecialField special(Rect{0, 0, 200, 40});
  // Here the two amounts differ: the text starts 10 in but is only 5 narrower, and the placeholder
  // starts 6 in and is 3 narrower.
  EXPECT_EQ(special.textRectForBounds(bounds), (Rect{10, 0, 195, 40}));
  EXPECT_EQ(special.editingRectForBounds(bounds), (Rect{10, 0, 195, 40}));
  EXPECT_EQ(special.placeholderRectForBounds(bounds), (Rect{6, 0, 197, 40}));
  // The 30 x 20 view ends 5 short of the right edge, 165 + 30 = 195, and is centred in the height
  // of 40.
  EXPECT_EQ(special.rightViewRectForBounds(bounds), (Rect{165, 10, 30, 20}));

  addTextField row(Rect{0, 0, 200, 40});
  row.setLeftDesc("开户银行");
  row.setRightParam("0102");
  EXPECT_EQ(row.leftDesc(), "开户银行");
  EXPECT_EQ(row.rightParam(), "0102");
  EXPECT_FALSE(row.leftParam());
}

TEST(PublicLableTest, TheLineCrossesTheTextOrTheWholeLabel) {
  auto label = PublicLable::make(Rect{0, 0, 100, 12});
  ASSERT_TRUE(label->imagelineObj());
  // With no text yet the line spans the label, and its 1-point height is centred: (12 - 1) / 2 =
  // 5.5.
  EXPECT_EQ(label->imagelineObj()->frame(), (Rect{0, 5.5, 100, 1}));
  label->setText("¥128");
  label->layoutIfNeeded();
  const double t = measureText("¥128", Font::systemFont(12), 100, 0, LineBreakMode::WordWrap).width;
  // The expected frame below holds only for a text narrower than the label. A width of 30, for
  // example, would put the line at x = 35 + 1 = 36.
  ASSERT_LT(t, 100);
  EXPECT_EQ(label->imagelineObj()->frame(), (Rect{(100 - t) / 2 + 1, 5.5, t, 1}));

  // A text as wide as the label: the line spans the label.
  const std::string full = "¥12800";
  const double fullWidth = measureText(full, Font::systemFont(12)).width;
  label->setFrame(Rect{0, 0, fullWidth, 12});
  label->setText(full);
  label->setNeedsLayout();
  label->layoutIfNeeded();
  EXPECT_EQ(label->imagelineObj()->frame(), (Rect{0, 5.5, fullWidth, 1}));

  label->setFrame(Rect{0, 0, 80, 20});
  // No layout is asked for here, so setFrame itself must move the line: (20 - 1) / 2 = 9.5.
  EXPECT_EQ(label->imagelineObj()->frame().y(), 9.5);
  EXPECT_TRUE(label->clipsToBounds());
}

}  // namespace
