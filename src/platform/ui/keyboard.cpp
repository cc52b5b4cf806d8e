/*
 * Shows an on-screen keyboard and sends its keys to whichever text input is first responder. When
 * an input begins, the key view is configured for it and slid in; a tapped key goes through
 * keyTapped() to the shared Keyboard, which edits the input. Showing and hiding post a "will"
 * notification at once and a "did" one after the animation. A serial number raised by each show,
 * hide and reset lets those delayed steps notice that they are out of date.
 */
#include "platform/ui/keyboard.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

const Color kBoard = Color::rgb(209, 213, 219);
const Color kLightKey = Color::whiteColor();
const Color kDarkKey = Color::rgb(172, 179, 188);

// The number pads: three columns, four rows.
constexpr double kPadTops[] = {0, 54, 109, 163};
// Each row starts where the one above ends: 0 + 54 = 54, 54 + 55 = 109, 109 + 54 = 163.
constexpr double kPadHeights[] = {54, 55, 54, 53};
constexpr double kPadLefts[] = {0, 106, 214};
// The columns leave a one-point line of the board between them: the first ends at 105 and the
// second starts at 106. The last ends at 320.
constexpr double kPadWidths[] = {105, 107, 106};

// The letter keyboard: 26 x 38 keys on 32-point steps.
constexpr double kRowTops[] = {12, 66, 120, 174};
constexpr double kKeyWidth = 26;
constexpr double kKeyHeight = 38;
// A step of 32 less a key of 26 leaves gaps of 6 points.
constexpr double kKeyStep = 32;

// The keyboard's window: as large as the screen, but only the keyboard's
// view (and what stands on it) takes touches; elsewhere they fall through
// to the windows below.
class KeyboardWindow : public Window {
 public:
  KeyboardWindow() { setWindowLevel(kWindowLevelKeyboard); }
  // Subviews are asked from the topmost down, each with the point in its own coordinates. The
  // window never returns itself, which is what lets other touches through.
  ViewPtr hitTest(Point point) override {
    if (isHidden()) return nullptr;
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
      const Point local = (*it)->transformToSuperview().inverted().apply(point);
      if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return nullptr;
  }
};

}  // namespace

// The title also identifies the key: keyTapped() compares against this same result.
std::string returnKeyTitle(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Go:
      return "前往";
    case ReturnKeyType::Google:
      return "搜索";
    case ReturnKeyType::Join:
      return "加入";
    case ReturnKeyType::Next:
      return "下一项";
    case ReturnKeyType::Route:
      return "路线";
    case ReturnKeyType::Search:
      return "搜索";
    case ReturnKeyType::Send:
      return "发送";
    case ReturnKeyType::Yahoo:
      return "搜索";
    case ReturnKeyType::Done:
      return "完成";
    case ReturnKeyType::EmergencyCall:
      return "紧急呼叫";
    case ReturnKeyType::Default:
      break;
  }
  return "换行";
}

// ---- The keys

KeyboardView::KeyboardView() : View(Rect{0, 0, kWidth, kHeight}) {
  setBackgroundColor(kBoard);
  // No shared_ptr owns the view during construction, so these keys hold an empty weak reference
  // and their taps do nothing. configure() rebuilds them with a live one, and has to run before
  // the keyboard is used.
  build();
}

void KeyboardView::configure(KeyboardType type, ReturnKeyType returnKey) {
  type_ = type;
  returnKey_ = returnKey;
  numbers_ = type == KeyboardType::NumbersAndPunctuation;
  shifted_ = false;
  build();
}

std::shared_ptr<Button> KeyboardView::keyWithTitle(const std::string& title) const {
  for (auto& key : keys_)
    if (key->currentTitle() == title) return key;
  return nullptr;
}

ViewPtr KeyboardView::hitTest(Point point) {
  // Keys others put here may stand out above the top edge.
  if (isHidden() || !isUserInteractionEnabled()) return nullptr;
  for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
    const Point local = (*it)->transformToSuperview().inverted().apply(point);
    if (auto hit = (*it)->hitTest(local)) return hit;
  }
  return pointInside(point) ? std::static_pointer_cast<View>(weak_from_this().lock()) : nullptr;
}

void KeyboardView::addKey(const std::string& title, const Rect& frame, bool dark) {
  auto key = std::make_shared<Button>(frame);
  key->setTitle(title);
  key->setTitleColor(Color::blackColor());
  // size() counts UTF-8 bytes, not characters: "q" is 1 byte and gets 22 points, "换行" is 6 bytes
  // and gets 16.
  key->titleLabel()->setFont(Font::systemFont(title.size() > 3 ? 16 : 22));
  key->setBackgroundColor(dark ? kDarkKey : kLightKey);
  key->layer().setCornerRadius(5);
  // The view owns its keys, so a strong reference in the action would form a cycle and keep both
  // alive.
  std::weak_ptr<Responder> weak = weak_from_this();
  key->addAction(kControlEventTouchUpInside, [weak, title](Control&) {
    if (auto self = std::static_pointer_cast<KeyboardView>(weak.lock())) self->keyTapped(title);
  });
  keys_.push_back(key);
  addSubview(key);
}

void KeyboardView::build() {
  for (auto& key : keys_) key->removeFromSuperview();
  keys_.clear();
  const bool pad = type_ == KeyboardType::NumberPad || type_ == KeyboardType::PhonePad ||
                   type_ == KeyboardType::DecimalPad;
  if (pad) {
    const char* titles[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"", "0", ""}};
    if (type_ == KeyboardType::PhonePad) titles[3][0] = "+";
    if (type_ == KeyboardType::DecimalPad) titles[3][0] = ".";
    titles[3][2] = kDeleteKey;
    // Empty titles leave a gap, as in the bottom left corner of the plain number pad. The keys
    // beside the 0 are dark.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        if (*titles[r][c])
          addKey(titles[r][c], {kPadLefts[c], kPadTops[r], kPadWidths[c], kPadHeights[r]},
                 r == 3 && c != 1);
    return;
  }
  std::vector<std::string> rows[3];
  if (numbers_) {
    rows[0] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    rows[1] = {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""};
    rows[2] = {".", ",", "?", "!", "'"};
  } else {
    const char* letters[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 3; ++r)
      for (const char* p = letters[r]; *p; ++p)
        rows[r].push_back(std::string(
            1, shifted_ ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p));
  }
  // Rows are centred on the 320-point width.
  for (int r = 0; r < 3; ++r) {
    // The last key has no gap after it. Ten keys span 10 * 32 - 6 = 314 and start at 3; seven span
    // 218 and start at 51, clear of the shift key, which ends at 39.
    const double span = rows[r].size() * kKeyStep - (kKeyStep - kKeyWidth);
    const double left = (kWidth - span) / 2;
    for (size_t i = 0; i < rows[r].size(); ++i)
      addKey(rows[r][i], {left + i * kKeyStep, kRowTops[r], kKeyWidth, kKeyHeight}, false);
  }
  if (!numbers_) addKey(kShiftKey, {3, kRowTops[2], 36, kKeyHeight}, true);
  addKey(kDeleteKey, {281, kRowTops[2], 36, kKeyHeight}, true);
  addKey(numbers_ ? kLettersKey : kNumbersKey, {3, kRowTops[3], 78, kKeyHeight}, true);
  addKey(kSpaceKey, {84, kRowTops[3], 156, kKeyHeight}, false);
  addKey(returnKeyTitle(returnKey_), {243, kRowTops[3], 74, kKeyHeight}, true);
}

// title lives in the tapped key's action, and build() discards that key, so title must not be read
// after build().
void KeyboardView::keyTapped(const std::string& title) {
  // Keeps the view alive while the input reacts to the key.
  auto keep = weak_from_this().lock();
  Keyboard& keyboard = Keyboard::shared();
  if (title == kDeleteKey) {
    keyboard.deleteBackward();
  } else if (title == kShiftKey) {
    shifted_ = !shifted_;
    build();
  } else if (title == kNumbersKey || title == kLettersKey) {
    numbers_ = title == kNumbersKey;
    build();
  } else if (title == kSpaceKey) {
    keyboard.type(" ");
  } else if (title == returnKeyTitle(returnKey_)) {
    keyboard.type("\n");
  } else {
    keyboard.type(title);
    // Shift lasts for one typed key; space, return and delete leave it on.
    if (shifted_) {
      shifted_ = false;
      build();
    }
  }
}

// ---- The keyboard

Keyboard& Keyboard::shared() {
  static Keyboard* keyboard = new Keyboard;  // outlives the views that use it
  return *keyboard;
}

double Keyboard::coveredHeight() const {
  return hardware_ ? 0 : KeyboardView::kHeight;
}

Rect Keyboard::shownFrame() const {
  const Rect screen = Screen::main().bounds();
  return {0, screen.height() - KeyboardView::kHeight, screen.width(), KeyboardView::kHeight};
}

Rect Keyboard::hiddenFrame() const {
  return shownFrame().offsetBy(0, KeyboardView::kHeight);
}

std::shared_ptr<KeyboardView> Keyboard::view() {
  if (!view_) view_ = std::make_shared<KeyboardView>();
  return view_;
}

std::shared_ptr<Window> Keyboard::window() {
  if (!window_) {
    window_ = std::make_shared<KeyboardWindow>();
    window_->addSubview(view());
  }
  return window_;
}

// The pointer is not owning. type() and deleteBackward() therefore look up the responder
// themselves and hold it during the call.
TextInput* Keyboard::currentInput() const {
  return dynamic_cast<TextInput*>(Responder::currentFirstResponder().get());
}

bool Keyboard::type(const std::string& text) {
  auto responder = Responder::currentFirstResponder();  // kept while it types
  auto* input = dynamic_cast<TextInput*>(responder.get());
  if (!input) return false;
  input->insertText(text);
  return true;
}

bool Keyboard::deleteBackward() {
  auto responder = Responder::currentFirstResponder();
  auto* input = dynamic_cast<TextInput*>(responder.get());
  if (!input) return false;
  input->deleteBackward();
  return true;
}

// While at least one HandOver lives, inputDidEnd() leaves the keyboard up, so focus can pass
// between inputs without a slide out and in. A counter allows them to nest.
Keyboard::HandOver::HandOver() {
  ++shared().handingOver_;
}

Keyboard::HandOver::~HandOver() {
  --shared().handingOver_;
}

void Keyboard::post(const char* name, const Rect& from, const Rect& to) {
  UserInfo info;
  info[kKeyboardFrameBeginKey] = from;
  info[kKeyboardFrameEndKey] = to;
  info[kKeyboardAnimationDurationKey] = kAnimationDuration;
  NotificationCenter::defaultCenter().post(name, {}, std::move(info));
}

// Detaching does not bring the keyboard back by itself; the next inputDidBegin() does.
void Keyboard::setHardwareKeyboard(bool attached) {
  hardware_ = attached;
  if (hardware_) hide();
}

void Keyboard::inputDidBegin(TextInput& input) {
  auto win = window();
  auto keys = view();
  keys->configure(input.keyboardType(), input.returnKeyType());
  if (hardware_) return;  // typed on the real keys: nothing covers the screen
  const Rect from = frame();
  const Rect to = shownFrame();
  // The delayed block keeps this value; a later show, hide or reset changes serial_, and the "did
  // show" notification is then dropped.
  const uint64_t serial = ++serial_;
  visible_ = true;
  win->setFrame(Screen::main().bounds());
  win->setHidden(false);
  Application::shared().registerWindow(win);
  // Places the keys at the starting frame without animation, so that the slide below begins there.
  View::performWithoutAnimation([&] { keys->setFrame(from); });
  View::animate(kAnimationDuration, [&] { keys->setFrame(to); });
  post(kKeyboardWillShowNotification, from, to);
  RunLoop::main().postAfter(kAnimationDuration, [this, serial, from, to] {
    if (serial == serial_ && visible_) post(kKeyboardDidShowNotification, from, to);
  });
}

void Keyboard::inputDidEnd(TextInput&) {
  if (handingOver_ > 0) return;
  hide();
}

void Keyboard::inputWentAway() {
  // Checked in a later turn of the run loop, so an input that has become first responder by then
  // keeps the keyboard.
  RunLoop::main().post([this] {
    if (!currentInput()) hide();
  });
}

void Keyboard::hide() {
  // Repeated calls post nothing twice.
  if (!visible_) return;
  const Rect from = shownFrame();
  const Rect to = hiddenFrame();
  const uint64_t serial = ++serial_;
  visible_ = false;
  View::animate(kAnimationDuration, [&] { view()->setFrame(to); });
  post(kKeyboardWillHideNotification, from, to);
  RunLoop::main().postAfter(kAnimationDuration, [this, serial, from, to] {
    // If the keyboard was shown again during the slide, the window must stay visible. It is hidden
    // only now, so that the slide can be seen.
    if (serial != serial_ || visible_) return;
    if (window_) window_->setHidden(true);
    post(kKeyboardDidHideNotification, from, to);
  });
}

void Keyboard::reset() {
  // Makes pending "did" blocks stale; the reset itself posts no notifications.
  ++serial_;
  hardware_ = false;
  visible_ = false;
  handingOver_ = 0;
  if (window_) window_->setHidden(true);
  if (view_) {
    View::performWithoutAnimation([&] { view_->setFrame(hiddenFrame()); });
    view_->configure(KeyboardType::Default, ReturnKeyType::Default);
  }
}

}  // namespace platform::ui
