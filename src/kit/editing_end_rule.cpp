#include "kit/editing_end_rule.h"

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace {

using platform::ui::Keyboard;
using platform::ui::View;

const void* endRuleToken() {
  static const char token = 0;
  return &token;
}

std::shared_ptr<View> sharedViewOf(View& view) {
  return std::static_pointer_cast<View>(view.shared_from_this());
}

// Whether the view is a text input (a field, an editable text view) or lies
// in one (a field's clear button).
bool inTextInput(const View& view) {
  for (const View* a = &view; a; a = a->superviewPtr()) {
    if (dynamic_cast<const platform::ui::TextField*>(a)) return true;
    if (auto* text = dynamic_cast<const platform::ui::TextView*>(a); text && text->isEditable())
      return true;
  }
  return false;
}

// The input being edited as a finger went down outside it, by finger.
struct PendingTap {
  int finger = 0;
  const View* hit = nullptr;
  std::weak_ptr<View> input;
};

std::vector<PendingTap>& pendingTaps() {
  static std::vector<PendingTap> taps;
  return taps;
}

int fingerOf(const platform::Notification& note) {
  auto it = note.userInfo.find(platform::ui::kTouchFingerKey);
  const int* finger = it == note.userInfo.end() ? nullptr : std::any_cast<int>(&it->second);
  return finger ? *finger : 0;
}

const View* viewOf(const platform::Notification& note) {
  auto* const* view = std::any_cast<View*>(&note.object);
  return view ? *view : nullptr;
}

// The input being edited now, as a view.
View* editedInput() {
  return dynamic_cast<View*>(Keyboard::shared().currentInput());
}

void touchBegan(const platform::Notification& note) {
  const int finger = fingerOf(note);
  auto& taps = pendingTaps();
  std::erase_if(taps, [&](const PendingTap& tap) { return tap.finger == finger; });
  const View* hit = viewOf(note);
  View* input = editedInput();
  // A touch in another window (the keys, a pop-up over the screen) is none
  // of the form's.
  if (!hit || !input || inTextInput(*hit) || hit->windowPtr() != input->windowPtr()) return;
  taps.push_back({finger, hit, sharedViewOf(*input)});
}

// The tap has reached what it landed on (a button's action has run): the
// input that was being edited as it began ends editing, unless editing has
// moved on meanwhile.
void tapEnded(const platform::Notification& note) {
  const int finger = fingerOf(note);
  auto& taps = pendingTaps();
  auto it = std::find_if(taps.begin(), taps.end(),
                         [&](const PendingTap& tap) { return tap.finger == finger; });
  if (it == taps.end()) return;
  const PendingTap tap = *it;
  taps.erase(it);
  auto input = tap.input.lock();
  if (tap.hit != viewOf(note) || !input || input.get() != editedInput()) return;
  if (input->isFirstResponder()) input->resignFirstResponder();
}

// Return ends editing in the field, unless its delegate has moved editing
// elsewhere (a form's road to its next field) or ended it already.
void returned(const platform::Notification& note) {
  auto* const* field = std::any_cast<platform::ui::TextField*>(&note.object);
  if (!field || !*field) return;
  if ((*field)->isFirstResponder()) (*field)->resignFirstResponder();
}

}  // namespace

namespace kit {

void installEditingEndRule() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(endRuleToken());
  center.addObserver(endRuleToken(), platform::ui::kTextFieldDidReturnNotification, returned);
  center.addObserver(endRuleToken(), platform::ui::kApplicationTouchDidBeginNotification,
                     touchBegan);
  center.addObserver(endRuleToken(), platform::ui::kApplicationTapDidEndNotification, tapEnded);
}

}  // namespace kit
