#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace platform::ui {

class Button;

// Posted on the default notification centre as the keyboard comes and goes.
// Their user info holds the keyboard's frame on the screen before and after
// (Rect, under kKeyboardFrameBeginKey and kKeyboardFrameEndKey) and the
// length of the slide (double, under kKeyboardAnimationDurationKey).
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShow";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShow";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHide";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHide";
inline constexpr const char* kKeyboardFrameBeginKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationKey = "KeyboardAnimationDuration";

inline constexpr double kWindowLevelKeyboard = 500;

// The keys of one keyboard, in a view of kWidth x kHeight points. The
// number pads have four rows of three keys (tops 0, 54, 109 and 163; the
// bottom-left key, (0, 163, 105, 55), is empty on the number pad); the
// letter and number keyboards have four rows of 38-point keys with the
// return key at (243, 174, 74, 38). Views that others add to it (extra keys)
// take touches even where they stand out above its top edge.
class KeyboardView : public View {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 216;
  static constexpr const char* kDeleteKey = "⌫";
  static constexpr const char* kShiftKey = "⇧";
  static constexpr const char* kNumbersKey = "123";
  static constexpr const char* kLettersKey = "ABC";
  static constexpr const char* kSpaceKey = "空格";

  KeyboardView();

  KeyboardType type() const { return type_; }
  // Builds the keys of a keyboard type with the return key's title.
  void configure(KeyboardType type, ReturnKeyType returnKey);
  // The keyboard's own keys (not views others added).
  const std::vector<std::shared_ptr<Button>>& keys() const { return keys_; }
  std::shared_ptr<Button> keyWithTitle(const std::string& title) const;

  ViewPtr hitTest(Point point) override;

 private:
  void build();
  void keyTapped(const std::string& title);
  void addKey(const std::string& title, const Rect& frame, bool dark);

  KeyboardType type_ = KeyboardType::Default;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  bool numbers_ = false;  // the number plane of the letter keyboard
  bool shifted_ = false;
  std::vector<std::shared_ptr<Button>> keys_;
};

// The on-screen keyboard: it slides up (kAnimationDuration) when a text
// input becomes the first responder and down when editing ends, in a window
// of its own above the application's windows and below alerts. Each
// showing posts will-show at once and did-show when the slide has ended;
// moving from one field to another shows it again (with the new field's
// keys) without hiding it in between.
class Keyboard {
 public:
  static constexpr double kAnimationDuration = 0.25;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // How much of the screen's bottom the keys take while a text input is
  // edited: the keyboard's height, or 0 where typing comes from a real
  // keyboard and no keys come up. A screen that makes room for the
  // keyboard makes this much (0: none, so nothing moves).
  double coveredHeight() const;
  // Where it is (or would be) on the screen when shown.
  Rect shownFrame() const;
  Rect hiddenFrame() const;
  Rect frame() const { return visible_ ? shownFrame() : hiddenFrame(); }
  // The view of the keys, made on first use; it lies in the keyboard's
  // window at shownFrame() while the keyboard shows.
  std::shared_ptr<KeyboardView> view();
  std::shared_ptr<Window> window();
  // The input the keys type into now, if any.
  TextInput* currentInput() const;
  // A key's text to the current input ("\n" returns); false without one.
  bool type(const std::string& text);
  bool deleteBackward();

  // ---- Called by text inputs.
  void inputDidBegin(TextInput& input);
  void inputDidEnd(TextInput& input);
  // An input went away while editing: the keyboard goes at the next turn of
  // the run loop unless another input took over.
  void inputWentAway();
  // While a new input takes over from the current one, the old one's end
  // does not hide the keyboard.
  class HandOver {
   public:
    HandOver();
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
  };

  // A hardware keyboard is in use (as a phone with one attached): the keys
  // go away now and do not come up for the inputs that follow.
  void setHardwareKeyboard(bool attached);
  bool hasHardwareKeyboard() const { return hardware_; }

  // Hidden at once, no notifications (tests).
  void reset();

 private:
  Keyboard() = default;
  void post(const char* name, const Rect& from, const Rect& to);
  void hide();

  std::shared_ptr<Window> window_;
  std::shared_ptr<KeyboardView> view_;
  bool visible_ = false;
  bool hardware_ = false;
  int handingOver_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace platform::ui
