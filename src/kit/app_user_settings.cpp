#include "kit/app_user_settings.h"

#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::KeyboardType;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

struct State {
  std::weak_ptr<TextField> currentField;
  int32_t keyType = 0;
  std::weak_ptr<View> keyboardView;
  bool keyboardShown = false;
  // Buttons put beside the keyboard view (in its parent), taken away again
  // with the others.
  std::vector<std::weak_ptr<View>> besideButtons;
};

State& state() {
  static State* s = new State;  // made on first use, never destroyed
  return *s;
}

// The owner of the class's notification registrations.
const void* observerToken() {
  static const char token = 0;
  return &token;
}

// Names a field in the log without its text (it may hold an identity or
// account number).
std::string describe(const std::shared_ptr<TextField>& field) {
  if (!field) return "(none)";
  std::string id = field->className();
  if (!field->outletName().empty()) id += " " + field->outletName();
  return id + " tag " + std::to_string(field->tag());
}

const Color& keyTitleColour() {
  static const Color colour = Color::rgb(81, 88, 104);
  return colour;
}

using Action = void (*)();

std::shared_ptr<Button> makeSettingButton(const Rect& frame, int64_t tag, Action action) {
  auto button = std::make_shared<Button>(frame);
  button->setTag(tag);
  button->setAdjustsImageWhenHighlighted(false);
  button->addAction(platform::ui::kControlEventTouchUpInside,
                    [action](platform::ui::Control&) { action(); });
  return button;
}

// The key over the number pad's empty bottom-left place.
std::shared_ptr<Button> bottomLeftKey(const std::string& title, Action action) {
  auto key = makeSettingButton(Rect(0, 163, 105, 55), AppUserSettings::kKeyTag, action);
  key->setBackgroundImage(Image::named("jianpan1.png"), platform::ui::kControlStateNormal);
  key->setBackgroundImage(Image::named("jianpan2.png"), platform::ui::kControlStateHighlighted);
  key->titleLabel()->setFont(platform::ui::Font::boldSystemFont(20));
  key->setTitle(title);
  key->setTitleColor(keyTitleColour(), platform::ui::kControlStateNormal);
  key->setTitleColor(Color::whiteColor(), platform::ui::kControlStateHighlighted);
  return key;
}

// The key at the return key's place of the other keyboards.
std::shared_ptr<Button> compactNextKey() {
  auto key = makeSettingButton(Rect(243, 174, 74, 38), AppUserSettings::kKeyTag,
                               &AppUserSettings::AddNextButton);
  key->setBackgroundImage(Image::named("jianpan1_Full.png"), platform::ui::kControlStateNormal);
  key->setBackgroundImage(Image::named("jianpan2_Full.png"),
                          platform::ui::kControlStateHighlighted);
  key->titleLabel()->setFont(platform::ui::Font::boldSystemFont(20));
  key->setTitle("下一项");
  key->setTitleColor(Color::whiteColor(), platform::ui::kControlStateNormal);
  key->setTitleColor(keyTitleColour(), platform::ui::kControlStateHighlighted);
  return key;
}

// A button showing a picture (and another while pressed) at half the
// picture's size, at the origin; the caller places it.
std::shared_ptr<Button> pictureButton(const std::string& normal, const std::string& pressed,
                                      Action action) {
  auto picture = Image::named(normal);
  const platform::ui::Size full = picture ? picture->size() : platform::ui::Size{};
  auto button = makeSettingButton(Rect(0, 0, full.width / 2, full.height / 2),
                                  AppUserSettings::kTopButtonTag, action);
  button->setImage(picture, platform::ui::kControlStateNormal);
  button->setImage(Image::named(pressed), platform::ui::kControlStateHighlighted);
  return button;
}

void removeAddedButtons() {
  auto& s = state();
  if (auto keyboard = s.keyboardView.lock()) {
    const auto subviews = keyboard->subviews();
    for (const auto& subview : subviews)
      if (subview->tag() == AppUserSettings::kKeyTag ||
          subview->tag() == AppUserSettings::kTopButtonTag)
        subview->removeFromSuperview();
  }
  for (const auto& weak : s.besideButtons)
    if (auto button = weak.lock()) button->removeFromSuperview();
  s.besideButtons.clear();
}

}  // namespace

void AppUserSettings::REGISTERKEYBOARDEVENT() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(observerToken());
  center.addObserver(observerToken(), platform::ui::kKeyboardDidShowNotification,
                     [](const platform::Notification&) { KEYBOARDWILLSHOWDELAY(); });
  center.addObserver(observerToken(), platform::ui::kKeyboardWillHideNotification,
                     [](const platform::Notification&) { KEYBOARDHIDE(); });
}

void AppUserSettings::removeREGISTERKEYBOARDEVENT() {
  platform::NotificationCenter::defaultCenter().removeObserver(observerToken());
}

void AppUserSettings::SetCurrentActivityField(const std::shared_ptr<TextField>& field,
                                              int32_t keyType) {
  state().currentField = field;
  state().keyType = keyType;
  platform::log("CURRENTACTIVITYTEXTFIELD", describe(field));
}

std::shared_ptr<TextField> AppUserSettings::CURRENTACTIVITYFIELD() {
  return state().currentField.lock();
}

int32_t AppUserSettings::currentKeyType() {
  return state().keyType;
}

double AppUserSettings::topButtonHeight() {
  auto picture = Image::named("KeyboardNomarl");
  return picture ? picture->size().height / 2 : 0;
}

void AppUserSettings::KEYBOARDWILLSHOWDELAY() {
  auto& s = state();
  s.keyboardShown = true;
  auto& keyboard = platform::ui::Keyboard::shared();
  // The keyboard's window: none while the keyboard is not up, and then the
  // key type waits for the next showing.
  if (!keyboard.isVisible() || !keyboard.window()) return;
  s.keyboardView = keyboard.view();
  auto keyboardView = keyboard.view();
  removeAddedButtons();

  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // Before 8.0 the buttons beside the keys went into the keyboard view's
  // parent; they are placed the same way, in the keyboard view's terms.
  const bool intoKeyboardView = platform::ui::Device::current().systemVersionNumber() >= 8.0;
  auto besideKeyboard = [&](const std::shared_ptr<Button>& button) {
    auto parent = keyboardView->superview();
    if (!parent) return;
    button->setFrame(keyboardView->convertRect(button->frame(), parent.get()));
    parent->addSubview(button);
    s.besideButtons.push_back(button);
  };

  auto field = s.currentField.lock();
  // The hide button ends the recorded field's editing: it stands only while
  // that field is the one being edited (a field a form recorded earlier,
  // its screen still on the stack, is no reason for a dead key over the
  // next screen's form).
  if (field && field->isFirstResponder()) {
    auto top = pictureButton("KeyboardNomarl", "KeyboardSelect", &AppUserSettings::doneButton);
    const auto size = top->frame().size;
    top->setFrame(Rect(screenWidth - size.width - 5, -size.height, size.width, size.height));
    if (intoKeyboardView)
      keyboardView->addSubview(top);
    else
      besideKeyboard(top);
    platform::log("foundKeyBoard subViews", std::to_string(keyboardView->subviews().size()));
  }

  const bool numberPad = field && field->keyboardType() == KeyboardType::NumberPad;
  std::shared_ptr<Button> key;
  switch (s.keyType) {
    case 1:
      key = bottomLeftKey("X", &AppUserSettings::ADDCharButton_X);
      break;
    case 2:
      key = bottomLeftKey(".", &AppUserSettings::ADDCharButton_point);
      break;
    case 3:
      if (numberPad) key = bottomLeftKey("完成", &AppUserSettings::doneButton);
      break;
    case 4:
      key = numberPad ? bottomLeftKey("下一项", &AppUserSettings::AddNextButton) : compactNextKey();
      break;
    case 5: {
      auto annex = pictureButton("annexNomarl", "annexSelect", &AppUserSettings::annexButton);
      const auto size = annex->frame().size;
      annex->setFrame(Rect(310 - size.width * 2, -(size.height + 10), size.width, size.height));
      besideKeyboard(annex);
      break;
    }
    case 6:
      key = bottomLeftKey("-", &AppUserSettings::ADDCharButton_Striping);
      break;
    default:
      break;
  }
  if (key) keyboardView->addSubview(key);
  s.keyType = 0;
}

void AppUserSettings::KEYBOARDHIDE() {
  state().keyboardShown = false;
  removeAddedButtons();
}

namespace {
void append(const char* character) {
  if (auto field = state().currentField.lock()) field->setText(field->text() + character);
}
}  // namespace

void AppUserSettings::ADDCharButton_X() {
  append("X");
}
void AppUserSettings::ADDCharButton_point() {
  append(".");
}
void AppUserSettings::ADDCharButton_Striping() {
  append("-");
}

void AppUserSettings::doneButton() {
  commit();
}

void AppUserSettings::commit() {
  auto& s = state();
  auto field = s.currentField.lock();
  platform::log("[AppUserSettings CURRENTACTIVITYFIELD]", describe(field));
  if (field) field->resignFirstResponder();
  s.currentField.reset();
  platform::log("commite");
}

void AppUserSettings::AddNextButton() {
  // No form records a next field: the key does nothing.
}

void AppUserSettings::annexButton() {
  commit();
}

void AppUserSettings::resetForTesting() {
  removeREGISTERKEYBOARDEVENT();
  state() = State{};
}
